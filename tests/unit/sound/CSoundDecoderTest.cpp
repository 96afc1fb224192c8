// Decoding runs in the test process: it needs no device.

#include "SoundTestAudio.h"
#include "sound/CSoundDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace prismora
{
namespace
{

using soundtest::STone;

//! A temporary folder removed at the end of a test.
class SoundDecoderTest : public testing::Test
{
protected:
	// mkdtemp() rewrites the trailing XXXXXX in place, so the pattern has to be a writable string
	// and holds the real folder name only after the call.
	void SetUp() override
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-decoder-XXXXXX").string();
		ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
		Folder = pattern;
	}

	// The error_code overload keeps a failed removal from throwing out of the teardown, so
	// leftovers in the temporary folder never decide a test result.
	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(Folder, ignored);
	}

	//! Bytes of a tone file in the given format, or empty when libsndfile cannot write it.
	std::vector<unsigned char> encode(const STone& tone, const std::string& name)
	{
		const std::string file = Folder + "/" + name;
		if (!soundtest::writeTone(file, tone))
			return {};
		return soundtest::readBytes(file);
	}

	std::string Folder;
};

// Scales by 32767, so a full-scale positive sample gives exactly 1.0 and -32768 gives slightly
// more. Without samples the peak is 0, which fails every peak check in this file instead of
// passing unnoticed.
double peakOf(const SSoundData& data)
{
	double peak = 0.0;
	for (irr::s16 s : data.Samples)
		peak = std::max(peak, std::fabs(s / 32767.0));
	return peak;
}

struct SFormatCase
{
	const char* Name;
	// The initialisers in the table give the format, then optionally the sample rate and the
	// channel count; members left out keep the defaults of STone.
	STone Tone;
	bool Mono;
	irr::u32 ExpectedChannels;
	//! Lossy codecs add padding and blur the peak.
	double DurationTolerance;
	double PeakTolerance;
};

class SoundDecoderFormats : public SoundDecoderTest, public testing::WithParamInterface<SFormatCase>
{
};

TEST_P(SoundDecoderFormats, DecodesToneFromMemory)
{
	const SFormatCase& c = GetParam();
	const std::vector<unsigned char> bytes = encode(c.Tone, c.Name);
	// Which codecs can be written depends on how libsndfile was built, so an empty result skips
	// the case instead of failing it.
	if (bytes.empty())
		GTEST_SKIP() << "this libsndfile cannot write " << c.Name;

	const CSoundDecoder decoder;
	EXPECT_TRUE(decoder.canDecode(bytes.data(), bytes.size()));
	SSoundData data;
	ASSERT_TRUE(decoder.decode(bytes.data(), bytes.size(), c.Mono, data));
	EXPECT_EQ(data.Channels, c.ExpectedChannels);
	// SourceChannels keeps the count found in the file even when the output has fewer: the quad
	// case reports 4 here while its Channels is 2.
	EXPECT_EQ(data.SourceChannels, static_cast<irr::u32>(c.Tone.Channels));
	EXPECT_EQ(data.SampleRate, static_cast<irr::u32>(c.Tone.SampleRate));
	EXPECT_NEAR(data.getDuration(), c.Tone.Seconds, c.DurationTolerance);
	EXPECT_NEAR(peakOf(data), c.Tone.Amplitude, c.PeakTolerance);
}

// Peak tolerances follow the sample format. One step of 8-bit audio is 1/128, about 0.008, so
// u8.wav needs 0.01, while a 16-bit step of about 0.00003 fits easily in 0.001.
const SFormatCase FormatCases[] = {
	{"pcm16.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16}, false, 1, 0.001, 0.001},
	// Float samples read as shorts come back as zeros.
	{"float.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT}, false, 1, 0.001, 0.001},
	{"stereo22k.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2}, false, 2, 0.001, 0.001},
	{"downmixed.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2}, true, 1, 0.001, 0.001},
	{"quad.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 4}, false, 2, 0.001, 0.001},
	{"u8.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8}, false, 1, 0.001, 0.01},
	{"vorbis.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS}, false, 1, 0.01, 0.05},
	{"lossless.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, false, 1, 0.001, 0.001},
	{"layer3.mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}, false, 1, 0.06, 0.05},
};

INSTANTIATE_TEST_SUITE_P(Sound, SoundDecoderFormats, testing::ValuesIn(FormatCases),
	[](const testing::TestParamInfo<SFormatCase>& info) {
		// gtest accepts only letters, digits and underscores in a parameter name, so pcm16.wav
		// becomes pcm16_wav. Names must also stay distinct after this replacement.
		std::string name = info.param.Name;
		for (char& ch : name)
			if (!std::isalnum(static_cast<unsigned char>(ch)))
				ch = '_';
		return name;
	});

TEST_F(SoundDecoderTest, DownmixAveragesChannels)
{
	STone tone{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2};
	// With the second channel silent, averaging gives (A + 0) / 2 = A / 2. Adding the channels or
	// taking just the first would give A, so this input tells the methods apart; equal channels
	// would not.
	tone.FirstChannelOnly = true;
	const std::vector<unsigned char> bytes = encode(tone, "left.wav");
	SSoundData data;
	ASSERT_TRUE(CSoundDecoder().decode(bytes.data(), bytes.size(), true, data));
	EXPECT_NEAR(peakOf(data), tone.Amplitude / 2, 0.001);
}

TEST_F(SoundDecoderTest, RendersTrackerModule)
{
	const std::vector<unsigned char> mod = soundtest::makeTinyModule();
	const CSoundDecoder decoder;
	EXPECT_TRUE(decoder.canDecode(mod.data(), mod.size()));
	// A module has no channel count of its own to keep, so the mono flag alone decides between one
	// and two output channels.
	for (bool mono : {false, true})
	{
		SCOPED_TRACE(mono ? "mono" : "stereo");
		SSoundData data;
		ASSERT_TRUE(decoder.decode(mod.data(), mod.size(), mono, data));
		EXPECT_EQ(data.Channels, mono ? 1u : 2u);
		EXPECT_EQ(data.SampleRate, CSoundDecoder::ModuleSampleRate);
		EXPECT_NEAR(data.getDuration(), soundtest::TinyModuleSeconds, 0.01);
		EXPECT_GT(peakOf(data), 0.1);
	}
}

TEST_F(SoundDecoderTest, CutsAtMaximumLength)
{
	STone tone{SF_FORMAT_OGG | SF_FORMAT_VORBIS};
	tone.Seconds = 0.5;
	const std::vector<unsigned char> ogg = encode(tone, "long.ogg");
	const std::vector<unsigned char> mod = soundtest::makeTinyModule();
	// The limit of 0.1 s lies below the length of both inputs, 0.5 s for the tone and 0.24 s for
	// the module, so sampled files and rendered modules must both be cut.
	const CSoundDecoder decoder(0.1f);
	for (const std::vector<unsigned char>* bytes : {&ogg, &mod})
	{
		SSoundData data;
		ASSERT_TRUE(decoder.decode(bytes->data(), bytes->size(), false, data));
		EXPECT_NEAR(data.getDuration(), 0.1, 0.001);
	}
}

TEST_F(SoundDecoderTest, CutFileDecodesWhatIsThere)
{
	STone tone{SF_FORMAT_WAV | SF_FORMAT_PCM_16};
	std::vector<unsigned char> bytes = encode(tone, "cut.wav");
	// The header still announces the full length. With 44 header bytes and D data bytes, half the
	// file keeps D / 2 - 22 data bytes, which is 11 samples of 16-bit mono short of half the tone
	// and well within the tolerance.
	bytes.resize(bytes.size() / 2);
	SSoundData data;
	ASSERT_TRUE(CSoundDecoder().decode(bytes.data(), bytes.size(), false, data));
	EXPECT_NEAR(data.getDuration(), tone.Seconds / 2, 0.005);
}

TEST_F(SoundDecoderTest, RejectsWhatIsNotSound)
{
	const std::vector<unsigned char> wav = encode(STone{SF_FORMAT_WAV | SF_FORMAT_PCM_16}, "whole.wav");
	const std::vector<unsigned char> ogg = encode(STone{SF_FORMAT_OGG | SF_FORMAT_VORBIS}, "whole.ogg");
	STone silence{SF_FORMAT_WAV | SF_FORMAT_PCM_16};
	// Zero seconds still produces a valid header, so this file is well formed and must be refused
	// for having no samples.
	silence.Seconds = 0.0;
	const std::vector<unsigned char> empty = encode(silence, "empty.wav");
	const std::vector<unsigned char> mod = soundtest::makeTinyModule();
	const std::string text = "This is a text file, not a sound at all.";

	struct SBlob
	{
		const char* Name;
		std::vector<unsigned char> Bytes;
	};
	// Each blob stops just short of being playable. 12 bytes of WAV hold only the RIFF and WAVE
	// marks, 28 bytes of Ogg hold a page header without its packet, and a module carries its tag
	// at offset 1080. The 4096 zeros reach past that offset, so the tag itself has to be checked.
	const SBlob blobs[] = {
		{"text", std::vector<unsigned char>(text.begin(), text.end())},
		{"zeros", std::vector<unsigned char>(4096, 0)},
		{"WAV header only", std::vector<unsigned char>(wav.begin(), wav.begin() + 12)},
		{"WAV without samples", empty},
		{"Ogg header only", std::vector<unsigned char>(ogg.begin(), ogg.begin() + 28)},
		{"module cut before its tag", std::vector<unsigned char>(mod.begin(), mod.begin() + 1080)},
	};
	const CSoundDecoder decoder;
	for (const SBlob& blob : blobs)
	{
		SCOPED_TRACE(blob.Name);
		EXPECT_FALSE(decoder.canDecode(blob.Bytes.data(), blob.Bytes.size()));
		SSoundData data;
		EXPECT_FALSE(decoder.decode(blob.Bytes.data(), blob.Bytes.size(), false, data));
		EXPECT_TRUE(data.Samples.empty());
	}
	// Null data with a nonzero size and good data with size 0 are tested apart, since a check of
	// only one of them would miss the other.
	EXPECT_FALSE(decoder.canDecode(nullptr, 100));
	SSoundData data;
	EXPECT_FALSE(decoder.decode(wav.data(), 0, false, data));
}

} // namespace
} // namespace prismora
