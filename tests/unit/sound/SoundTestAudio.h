#ifndef PRISMORA_TESTS_SOUND_TEST_AUDIO_H
#define PRISMORA_TESTS_SOUND_TEST_AUDIO_H

// Test sounds made at test time and measurements of what came out of the device.

#include <cstddef>
#include <string>
#include <vector>

namespace prismora
{
namespace soundtest
{

//! A sine tone to write into a sound file.
struct STone
{
	//! libsndfile major|minor format, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
	int Format;
	int SampleRate = 44100;
	int Channels = 1;
	double Seconds = 0.2;
	double Frequency = 440.0;
	float Amplitude = 0.5f;
	//! Only the first channel carries the tone, the others are silent.
	bool FirstChannelOnly = false;
};

//! Writes the tone with libsndfile; false when this libsndfile cannot write the format.
bool writeTone(const std::string& path, const STone& tone);

//! Writes the inputs of the engine tests into folder; false when one could not be written. All tones are
//! 440 Hz at amplitude 0.5, mono, 44.1 kHz, 0.2 s unless said otherwise:
//! tone.wav (16-bit), tone.ogg, tone.flac, tone.mp3 (only if this libsndfile writes MP3),
//! tone22k.wav (22.05 kHz), high.wav (880 Hz), left.wav (stereo, the tone on the left only),
//! blip.wav (0.05 s), text.wav (words, not a sound).
bool writeTestInputs(const std::string& folder);

//! Whole file contents; empty when it cannot be read.
std::vector<unsigned char> readBytes(const std::string& path);

//! A 4-channel ProTracker module: one looping square-wave sample played on channel 1, one pattern whose
//! 4th row breaks off the song. Speed 3 at 125 BPM is 0.06 s a row, so the song lasts 0.24 s.
std::vector<unsigned char> makeTinyModule();
//! Length of makeTinyModule()'s song.
constexpr double TinyModuleSeconds = 0.24;

//! What a device wrote, one vector of samples per channel.
struct SCapture
{
	int SampleRate = 0;
	std::vector<std::vector<float>> Channels;

	double getDuration() const;
};

//! Reads a wave file the file backend wrote; empty when it cannot be read.
SCapture readCapture(const std::string& path);

//! A stretch of sound between silences.
struct SSegment
{
	double Start;
	double End;
	//! Level and pitch measured over the middle 80%, away from fades at the edges.
	double Rms;
	double Peak;
	double Frequency;

	double getDuration() const { return End - Start; }
};

//! Stretches louder than threshold, with gaps shorter than minGap seconds (a sine's zero crossings) bridged.
std::vector<SSegment> findSegments(const std::vector<float>& samples, int sampleRate, float threshold = 1e-3f,
	double minGap = 0.005);

//! RMS over [start, end) seconds.
double rmsBetween(const std::vector<float>& samples, int sampleRate, double start, double end);

//! RMS of a sine of this amplitude.
double sineRms(double amplitude);

} // namespace soundtest
} // namespace prismora

#endif
