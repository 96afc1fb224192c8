/*
 * Makes the inputs of the sound tests and measures what comes out. writeTone() renders a sine
 * through libsndfile, writeTestInputs() uses it to fill a folder with a fixed set of files, and
 * makeTinyModule() builds a tracker module byte by byte in memory. On the other side readCapture()
 * loads a recorded file into one float vector per channel, and findSegments() splits such a vector
 * into separate sounds, passing each to measure() for level and pitch. Tests can compare those
 * levels with sineRms() or take them from a fixed window with rmsBetween().
 */
#include "SoundTestAudio.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace prismora
{
namespace soundtest
{

bool writeTone(const std::string& path, const STone& tone)
{
	SF_INFO info;
	std::memset(&info, 0, sizeof(info));
	info.samplerate = tone.SampleRate;
	info.channels = tone.Channels;
	info.format = tone.Format;
	// Refuses combinations this libsndfile cannot write before a file is created.
	if (!sf_format_check(&info))
		return false;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (!file)
		return false;
	// The fraction is cut off: 0.5 s at 22050 Hz gives 11025 frames.
	const std::size_t frames = static_cast<std::size_t>(tone.Seconds * tone.SampleRate);
	std::vector<float> samples(frames * tone.Channels, 0.f);
	for (std::size_t f = 0; f < frames; ++f)
	{
		// The phase is computed from the frame number instead of being accumulated, so rounding
		// errors do not build up over a long tone.
		const float v = tone.Amplitude
			* static_cast<float>(std::sin(2.0 * M_PI * tone.Frequency * static_cast<double>(f) / tone.SampleRate));
		for (int c = 0; c < tone.Channels; ++c)
			samples[f * tone.Channels + c] = (c == 0 || !tone.FirstChannelOnly) ? v : 0.f;
	}
	const sf_count_t written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
	// sf_close() stands first so that the file is closed even when too few frames were written.
	return sf_close(file) == 0 && written == static_cast<sf_count_t>(frames);
}

bool writeTestInputs(const std::string& folder)
{
	const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	STone tone22k{wav, 22050};
	STone high{wav};
	high.Frequency = 880.0;
	STone left{wav, 44100, 2};
	left.FirstChannelOnly = true;
	STone blip{wav};
	blip.Seconds = 0.05;
	bool ok = writeTone(folder + "/tone.wav", STone{wav})
		&& writeTone(folder + "/tone.ogg", STone{SF_FORMAT_OGG | SF_FORMAT_VORBIS})
		&& writeTone(folder + "/tone.flac", STone{SF_FORMAT_FLAC | SF_FORMAT_PCM_16})
		&& writeTone(folder + "/tone22k.wav", tone22k) && writeTone(folder + "/high.wav", high)
		&& writeTone(folder + "/left.wav", left) && writeTone(folder + "/blip.wav", blip);
	// The result is ignored because MP3 writing is optional in libsndfile; a test that needs this
	// file has to check that it exists.
	writeTone(folder + "/tone.mp3", STone{SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III});
	if (std::FILE* text = std::fopen((folder + "/text.wav").c_str(), "wb"))
	{
		// Both the name and the first four bytes suggest a WAV file, so neither is enough to
		// accept it.
		std::fputs("RIFF? No, just words in a file with a sound's name.\n", text);
		std::fclose(text);
	}
	else
		ok = false;
	return ok;
}

// A file that cannot be opened and an empty file both give an empty vector.
std::vector<unsigned char> readBytes(const std::string& path)
{
	std::vector<unsigned char> bytes;
	std::FILE* file = std::fopen(path.c_str(), "rb");
	if (!file)
		return bytes;
	unsigned char chunk[4096];
	std::size_t got;
	while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
		bytes.insert(bytes.end(), chunk, chunk + got);
	std::fclose(file);
	return bytes;
}

// The song plays rows 0 to 3 at 3 ticks each. At the default tempo of 125 a tick lasts 0.02 s, so
// it runs 4 * 3 * 0.02 = 0.24 s; changing the speed or the break row changes that length.
std::vector<unsigned char> makeTinyModule()
{
	// 20 bytes of title, 31 sample headers of 30 bytes, song length, restart byte, 128 orders and
	// the 4-byte tag add up to 1084. One pattern is 64 rows of 4 channels with 4 bytes each.
	const std::size_t headerSize = 1084;
	const std::size_t patternSize = 64 * 4 * 4;
	const std::size_t sampleBytes = 64;
	std::vector<unsigned char> mod(headerSize + patternSize + sampleBytes, 0);

	std::memcpy(&mod[0], "prismora test", 13);
	// Sample 1 header at 20: 22 bytes name, then big-endian lengths in words.
	unsigned char* sample = &mod[20];
	std::memcpy(sample, "square", 6);
	sample[22] = 0;
	// Lengths count 16-bit words, so 64 bytes are stored as 32.
	sample[23] = sampleBytes / 2; // length
	sample[24] = 0;                // finetune
	sample[25] = 64;               // volume
	sample[26] = 0;
	sample[27] = 0;                // loop start
	sample[28] = 0;
	sample[29] = sampleBytes / 2; // loop length: the whole sample
	// Unused samples conventionally have a loop length of one word.
	for (int s = 1; s < 31; ++s)
		mod[20 + s * 30 + 29] = 1;
	mod[950] = 1;   // song length
	mod[951] = 127; // restart position
	mod[952] = 0;   // order 0 plays pattern 0
	std::memcpy(&mod[1080], "M.K.", 4);

	// A note: sample number split over the high nibbles of bytes 0 and 2, 12-bit period, effect, parameter.
	auto cell = [&](int row, int channel) { return &mod[headerSize + (row * 4 + channel) * 4]; };
	const int period = 428;
	unsigned char* note = cell(0, 0);
	// Period 428 is 0x1AC, so the bytes become 0x01, 0xAC and 0x10. The 1 in the first byte is the
	// top of the period; sample number 1 sits in the high nibble of the third.
	note[0] = static_cast<unsigned char>((1 & 0xF0) | (period >> 8));
	note[1] = static_cast<unsigned char>(period & 0xFF);
	note[2] = static_cast<unsigned char>((1 & 0x0F) << 4);
	// The effects use channel 1, leaving the cell with the note free of them.
	unsigned char* speed = cell(0, 1);
	speed[2] = 0x0F; // set speed
	speed[3] = 3;
	unsigned char* stop = cell(3, 1);
	stop[2] = 0x0D; // pattern break after row 3: with one order the song ends there
	stop[3] = 0;

	// Module samples are signed 8-bit values: half a period at 64, then half at -64, which is
	// stored as 192.
	for (std::size_t i = 0; i < sampleBytes; ++i)
		mod[headerSize + patternSize + i] = static_cast<unsigned char>(i < sampleBytes / 2 ? 64 : -64);
	return mod;
}

double SCapture::getDuration() const
{
	return Channels.empty() || SampleRate <= 0 ? 0.0 : static_cast<double>(Channels[0].size()) / SampleRate;
}

SCapture readCapture(const std::string& path)
{
	SCapture capture;
	SF_INFO info;
	// libsndfile expects the format field to be 0 when opening for reading.
	std::memset(&info, 0, sizeof(info));
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (!file)
		return capture;
	std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
	const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
	sf_close(file);
	capture.SampleRate = info.samplerate;
	// Sized by the frames actually read, which can be fewer than the header announced.
	capture.Channels.assign(info.channels, std::vector<float>(static_cast<std::size_t>(frames)));
	for (sf_count_t f = 0; f < frames; ++f)
		for (int c = 0; c < info.channels; ++c)
			capture.Channels[c][f] = interleaved[f * info.channels + c];
	return capture;
}

namespace
{

void measure(const std::vector<float>& x, int rate, SSegment& segment)
{
	const double length = segment.End - segment.Start;
	const std::size_t from = static_cast<std::size_t>((segment.Start + 0.1 * length) * rate);
	// At least one sample is kept, so the division for the RMS never has a zero divisor.
	const std::size_t to = std::max(from + 1, static_cast<std::size_t>((segment.End - 0.1 * length) * rate));
	double sum = 0.0;
	double peak = 0.0;
	// Pitch from the first to the last upward zero crossing, placed between samples.
	std::size_t rising = 0;
	double first = 0.0;
	double last = 0.0;
	for (std::size_t i = from; i < to && i < x.size(); ++i)
	{
		sum += static_cast<double>(x[i]) * x[i];
		peak = std::max(peak, static_cast<double>(std::fabs(x[i])));
		if (i > from && x[i - 1] < 0.f && x[i] >= 0.f)
		{
			// Linear interpolation finds the zero between two samples: with -0.1 before and 0.3
			// after, the crossing lies 0.25 of a sample past the first.
			const double at = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
			if (rising++ == 0)
				first = at;
			last = at;
		}
	}
	segment.Rms = std::sqrt(sum / static_cast<double>(to - from));
	segment.Peak = peak;
	// n crossings enclose n - 1 periods: 45 crossings across 4410 samples at 44100 Hz mean 44
	// periods in 0.1 s, or 440 Hz. Fewer than two crossings give 0.
	segment.Frequency = rising > 1 ? static_cast<double>(rising - 1) * rate / (last - first) : 0.0;
}

} // namespace

std::vector<SSegment> findSegments(const std::vector<float>& samples, int sampleRate, float threshold,
	double minGap)
{
	std::vector<SSegment> segments;
	const std::size_t gap = static_cast<std::size_t>(minGap * sampleRate);
	std::size_t start = 0;
	std::size_t last = 0;
	bool inside = false;
	// Runs one step past the end, so a sound that lasts until the final sample is closed as well.
	for (std::size_t i = 0; i <= samples.size(); ++i)
	{
		const bool loud = i < samples.size() && std::fabs(samples[i]) > threshold;
		if (loud && !inside)
		{
			inside = true;
			start = i;
		}
		if (loud)
			last = i;
		// A sine drops below the threshold around each zero crossing, so only a quiet stretch
		// longer than minGap ends a segment. With 0.01 s at 44100 Hz the 442nd quiet sample does.
		if (inside && (i == samples.size() || (!loud && i - last > gap)))
		{
			inside = false;
			// The end lies just after the last loud sample, leaving out the silence that was
			// needed to detect it.
			SSegment segment{static_cast<double>(start) / sampleRate, static_cast<double>(last + 1) / sampleRate,
				0.0, 0.0, 0.0};
			// Single clicks are not sounds.
			if (segment.getDuration() >= minGap)
			{
				measure(samples, sampleRate, segment);
				segments.push_back(segment);
			}
		}
	}
	return segments;
}

double rmsBetween(const std::vector<float>& samples, int sampleRate, double start, double end)
{
	// Times before 0 are clamped first because a negative value cannot be converted to an unsigned
	// index. A window that is empty or past the end gives 0.
	const std::size_t from = static_cast<std::size_t>(std::max(0.0, start) * sampleRate);
	const std::size_t to = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, end) * sampleRate));
	if (to <= from)
		return 0.0;
	double sum = 0.0;
	for (std::size_t i = from; i < to; ++i)
		sum += static_cast<double>(samples[i]) * samples[i];
	return std::sqrt(sum / static_cast<double>(to - from));
}

// An amplitude of 0.5 gives about 0.354.
double sineRms(double amplitude)
{
	return amplitude / std::sqrt(2.0);
}

} // namespace soundtest
} // namespace prismora
