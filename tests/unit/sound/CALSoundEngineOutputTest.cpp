// What reaches the output: each row plays into OpenAL's wave file backend in its own process (see
// CSoundSandbox.h) and the file is measured afterwards. Inputs are 0.2 s sine tones at amplitude 0.5.

#include "CSoundSandbox.h"
#include "SoundTestAudio.h"
#include "sound/ISoundEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace prismora
{
namespace
{

using irr::core::vector3df;
using soundtest::CSoundSandbox;
using soundtest::ESoundOutput;
using soundtest::SCapture;
using soundtest::SSegment;

const double ToneSeconds = 0.2;
const double ToneFrequency = 440.0;
const double ToneRms = soundtest::sineRms(0.5);
const double Nan = std::numeric_limits<double>::quiet_NaN();

//! Describes the one sound a row should have produced.
struct SExpected
{
	double Seconds = ToneSeconds;
	double SecondsTolerance = 0.005;
	//! Expected RMS level, relative tolerance.
	double Rms = ToneRms;
	double RmsTolerance = 0.03;
	double Frequency = ToneFrequency;
};

std::string describe(const std::vector<SSegment>& segments)
{
	std::string text;
	for (const SSegment& s : segments)
		text += "  " + std::to_string(s.Start) + "-" + std::to_string(s.End) + " s, rms " + std::to_string(s.Rms)
			+ ", peak " + std::to_string(s.Peak) + ", " + std::to_string(s.Frequency) + " Hz\n";
	return text.empty() ? "  (silence)\n" : text;
}

//! Checks that a channel holds exactly the expected sounds, one after another.
std::vector<SSegment> expectSounds(const SCapture& out, std::size_t count, const SExpected& e, std::size_t channel = 0)
{
	if (out.Channels.size() <= channel)
	{
		ADD_FAILURE() << "no output written";
		return {};
	}
	const std::vector<SSegment> segments = soundtest::findSegments(out.Channels[channel], out.SampleRate);
	EXPECT_EQ(segments.size(), count) << describe(segments);
	if (segments.size() != count)
		return segments;
	for (const SSegment& s : segments)
	{
		EXPECT_NEAR(s.getDuration(), e.Seconds, e.SecondsTolerance) << describe(segments);
		EXPECT_NEAR(s.Rms, e.Rms, e.Rms * e.RmsTolerance) << describe(segments);
		EXPECT_NEAR(s.Frequency, e.Frequency, e.Frequency * 0.02) << describe(segments);
	}
	return segments;
}

TEST(SoundOutput, PlaysFilesAndMemory)
{
	enum EHow
	{
		FilePath,
		//! Relative to the working folder.
		RelativePath,
		Memory,
		//! Registered twice in a row: the second play comes from the cache.
		MemoryTwice,
		//! Registered under the path of a different file: the registered bytes win.
		MemoryNamedLikeFile,
		//! A kept handle dropped at once: the sound goes on.
		HandleDropped,
		//! Played twice, the file deleted in between: decoded once, the second play comes from the cache.
		FileDeletedAfterPlay,
	};
	struct SCase
	{
		const char* What;
		const char* File;
		EHow How;
		SExpected Expected;
	};
	SExpected lossy;
	lossy.RmsTolerance = 0.06;
	lossy.SecondsTolerance = 0.01;
	SExpected mp3 = lossy;
	// The encoder pads the start and the end.
	mp3.SecondsTolerance = 0.06;
	SExpected high;
	high.Frequency = 2 * ToneFrequency;
	const std::vector<SCase> cases = {
		{"WAV file", "tone.wav", FilePath, {}},
		{"Ogg file", "tone.ogg", FilePath, lossy},
		{"WAV file, relative path", "tone.wav", RelativePath, {}},
		{"WAV file at 22.05 kHz", "tone22k.wav", FilePath, {}},
		{"WAV from memory", "tone.wav", Memory, {}},
		{"Ogg from memory", "tone.ogg", Memory, lossy},
		{"FLAC from memory", "tone.flac", Memory, {}},
		{"MP3 from memory", "tone.mp3", Memory, mp3},
		{"Ogg from memory, twice", "tone.ogg", MemoryTwice, lossy},
		{"memory before a file of the same name", "high.wav", MemoryNamedLikeFile, high},
		{"handle dropped while playing", "tone.wav", HandleDropped, {}},
		{"WAV file, deleted after the first play", "tone.wav", FileDeletedAfterPlay, {}},
	};

	CSoundSandbox box(ESoundOutput::MonoFile, cases.size());
	bool haveMp3 = true;
	box.prepare([&] {
		ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder()));
		haveMp3 = !soundtest::readBytes(box.path("tone.mp3")).empty();
	});
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const SCase& c = cases[row];
		const std::vector<unsigned char> bytes = soundtest::readBytes(box.path(c.File));
		if (bytes.empty())
			return; // MP3 not writable here; the test process knows.
		std::string name = box.path(c.File);
		int plays = 1;
		switch (c.How)
		{
		case FilePath:
			break;
		case RelativePath:
			ASSERT_EQ(chdir(box.getFolder().c_str()), 0);
			name = c.File;
			break;
		case MemoryTwice:
			plays = 2;
			[[fallthrough]];
		case Memory:
			name = "embedded/sound";
			ASSERT_TRUE(engine.addSoundSourceFromMemory(name.c_str(), bytes.data(), bytes.size()));
			break;
		case MemoryNamedLikeFile:
			name = box.path("tone.wav");
			ASSERT_TRUE(engine.addSoundSourceFromMemory(name.c_str(), bytes.data(), bytes.size()));
			break;
		case HandleDropped:
			break;
		case FileDeletedAfterPlay:
			// A copy of its own: the other rows use the shared file at the same time.
			name = box.path("deleted-after-play.wav");
			std::filesystem::copy_file(box.path(c.File), name);
			plays = 2;
			break;
		}
		for (int play = 0; play < plays; ++play)
		{
			if (c.How == HandleDropped)
			{
				ISound* sound = engine.play2D(name.c_str(), false, false, true);
				ASSERT_NE(sound, nullptr);
				sound->drop();
				// Play calls let the engine forget sounds; this one must not be among them. (A sound started
				// paused without a handle can never be heard, so these add nothing to the output.)
				soundtest::sleepSeconds(0.05);
				engine.play2D(name.c_str(), false, true);
				engine.play2D(name.c_str(), false, true);
			}
			else
				EXPECT_EQ(engine.play2D(name.c_str()), nullptr);
			if (c.How == FileDeletedAfterPlay)
				std::filesystem::remove(name);
			soundtest::sleepSeconds(ToneSeconds + 0.15);
		}
	});

	for (std::size_t row = 0; row < cases.size(); ++row)
	{
		const SCase& c = cases[row];
		SCOPED_TRACE(c.What);
		if (std::string(c.File) == "tone.mp3" && !haveMp3)
			continue;
		const bool twice = c.How == MemoryTwice || c.How == FileDeletedAfterPlay;
		expectSounds(box.readOutput(row), twice ? 2 : 1, c.Expected);
	}
}

TEST(SoundOutput, PlaysTrackerModuleFromMemory)
{
	CSoundSandbox box(ESoundOutput::MonoFile);
	box.runWithEngine([&](ISoundEngine& engine, std::size_t) {
		const std::vector<unsigned char> mod = soundtest::makeTinyModule();
		ASSERT_TRUE(engine.addSoundSourceFromMemory("music/tune.mod", mod.data(), mod.size()));
		ISound* sound = engine.play2D("music/tune.mod", false, false, true);
		ASSERT_NE(sound, nullptr);
		EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
		sound->drop();
		soundtest::sleepSeconds(0.05);
	});
	const SCapture out = box.readOutput();
	ASSERT_FALSE(out.Channels.empty());
	const std::vector<SSegment> segments = soundtest::findSegments(out.Channels[0], out.SampleRate);
	ASSERT_EQ(segments.size(), 1u) << describe(segments);
	EXPECT_NEAR(segments[0].getDuration(), soundtest::TinyModuleSeconds, 0.01) << describe(segments);
	// A 64-byte square wave at Amiga period 428: 7093789.2 / (2 * 428) / 64 Hz.
	EXPECT_NEAR(segments[0].Frequency, 129.5, 129.5 * 0.02) << describe(segments);
	EXPECT_GT(segments[0].Rms, 0.05) << describe(segments);
}

TEST(SoundOutput, StoppedSoundsGoSilent)
{
	enum EStop
	{
		StopAll,
		StopHandle
	};
	CSoundSandbox box(ESoundOutput::MonoFile, 2);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const std::string tone = box.path("tone.wav");
		ISound* sound = engine.play3D(tone.c_str(), vector3df(0.f, 0.f, 1.f), true, false, true);
		ASSERT_NE(sound, nullptr);
		if (row == StopAll)
			engine.play2D(tone.c_str(), true);
		// Longer than the tone, so the output shows it looped.
		soundtest::sleepSeconds(0.3);
		if (row == StopAll)
			engine.stopAllSounds();
		else
			sound->stop();
		EXPECT_TRUE(sound->isFinished());
		sound->drop();
		soundtest::sleepSeconds(0.25);
	});
	for (std::size_t row : {StopAll, StopHandle})
	{
		SCOPED_TRACE(row == StopAll ? "stopAllSounds" : "ISound::stop");
		const SCapture out = box.readOutput(row);
		ASSERT_FALSE(out.Channels.empty());
		const std::vector<SSegment> segments = soundtest::findSegments(out.Channels[0], out.SampleRate);
		ASSERT_EQ(segments.size(), 1u) << describe(segments);
		// Went on past the end of the tone, then silence from the stop to the end of the output.
		EXPECT_GT(segments[0].getDuration(), ToneSeconds + 0.05) << describe(segments);
		EXPECT_GT(out.getDuration() - segments[0].End, 0.2) << "silence after the stop\n" << describe(segments);
	}
}

TEST(SoundOutput, StartPausedWaitsForUnpause)
{
	// Order in the output, fixed by the engine's own state rather than by the clock: a short blip is played to
	// its end while the tone is held paused, so a paused start shows as blip-then-tone; a tone started unpaused
	// must end by itself, without unpause, before the blip is played.
	enum ERow
	{
		StartedPaused,
		StartedPlaying
	};
	CSoundSandbox box(ESoundOutput::MonoFile, 2);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const bool paused = row == StartedPaused;
		ISound* tone = engine.play2D(box.path("tone.wav").c_str(), false, paused, true);
		ASSERT_NE(tone, nullptr);
		if (paused)
			soundtest::sleepSeconds(0.1);
		else
			EXPECT_TRUE(soundtest::waitUntilFinished(*tone, 30.0)) << "a sound not started paused never ended";
		ISound* blip = engine.play2D(box.path("blip.wav").c_str(), false, false, true);
		ASSERT_NE(blip, nullptr);
		EXPECT_TRUE(soundtest::waitUntilFinished(*blip, 30.0));
		blip->drop();
		EXPECT_EQ(tone->isFinished(), !paused);
		tone->unpause();
		EXPECT_TRUE(soundtest::waitUntilFinished(*tone, 30.0));
		tone->drop();
		soundtest::sleepSeconds(0.05);
	});
	struct SRowExpected
	{
		const char* What;
		double FirstSeconds;
		double SecondSeconds;
	};
	const SRowExpected rows[] = {
		{"started paused: the blip, then the tone", 0.05, ToneSeconds},
		{"started playing: the tone, then the blip", ToneSeconds, 0.05},
	};
	for (std::size_t row : {StartedPaused, StartedPlaying})
	{
		SCOPED_TRACE(rows[row].What);
		const SCapture out = box.readOutput(row);
		ASSERT_FALSE(out.Channels.empty());
		const std::vector<SSegment> segments = soundtest::findSegments(out.Channels[0], out.SampleRate);
		ASSERT_EQ(segments.size(), 2u) << describe(segments);
		EXPECT_NEAR(segments[0].getDuration(), rows[row].FirstSeconds, 0.005) << describe(segments);
		EXPECT_NEAR(segments[1].getDuration(), rows[row].SecondSeconds, 0.005) << describe(segments);
	}
}

TEST(SoundOutput, VolumeScalesLevel)
{
	struct SCase
	{
		double Volume;
		double Gain;
	};
	const std::vector<SCase> cases = {{1.0, 1.0}, {0.5, 0.5}, {0.25, 0.25}, {2.0, 1.0}, {-1.0, 0.0}, {Nan, 1.0}};
	CSoundSandbox box(ESoundOutput::MonoFile, cases.size());
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		ISound* sound = engine.play2D(box.path("tone.wav").c_str(), false, true, true);
		ASSERT_NE(sound, nullptr);
		sound->setVolume(static_cast<irr::f32>(cases[row].Volume));
		sound->unpause();
		EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
		sound->drop();
		soundtest::sleepSeconds(0.05);
	});
	for (std::size_t row = 0; row < cases.size(); ++row)
	{
		SCOPED_TRACE("volume " + std::to_string(cases[row].Volume));
		SExpected e;
		e.Rms = ToneRms * cases[row].Gain;
		expectSounds(box.readOutput(row), cases[row].Gain > 0 ? 1 : 0, e);
	}
}

TEST(Sound3D, DistanceAttenuation)
{
	// Minimum distance 2, maximum 10: full level up to 2, then 2 / d, never below 2 / 10.
	struct SCase
	{
		const char* What;
		vector3df Listener;
		vector3df Look;
		vector3df Up;
		vector3df Source;
		//! Where the handle moves the sound before it starts; NaN X for no move.
		vector3df MoveTo;
		double Gain;
	};
	const vector3df origin(0.f, 0.f, 0.f);
	const vector3df ahead(0.f, 0.f, 1.f);
	const vector3df up(0.f, 1.f, 0.f);
	const vector3df noMove(static_cast<irr::f32>(Nan), 0.f, 0.f);
	const std::vector<SCase> cases = {
		{"inside the minimum distance", origin, ahead, up, {0.f, 0.f, 1.f}, noMove, 1.0},
		{"at 4", origin, ahead, up, {0.f, 0.f, 4.f}, noMove, 0.5},
		{"beyond the maximum distance", origin, ahead, up, {0.f, 0.f, 20.f}, noMove, 0.2},
		{"at 5, behind and above", origin, ahead, up, {0.f, 3.f, -4.f}, noMove, 0.4},
		{"listener moved along Z", {0.f, 0.f, 10.f}, ahead, up, {0.f, 0.f, 14.f}, noMove, 0.5},
		{"moved by the handle", origin, ahead, up, {0.f, 0.f, 20.f}, {0.f, 0.f, 4.f}, 0.5},
		{"listener without look and up", origin, origin, origin, {0.f, 0.f, 4.f}, noMove, 0.5},
	};
	CSoundSandbox box(ESoundOutput::MonoFile, cases.size());
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const SCase& c = cases[row];
		engine.setListenerPosition(c.Listener, c.Look, origin, c.Up);
		ISound* sound = engine.play3D(box.path("tone.wav").c_str(), c.Source, false, true, true);
		ASSERT_NE(sound, nullptr);
		sound->setMinDistance(2.f);
		sound->setMaxDistance(10.f);
		if (!std::isnan(c.MoveTo.X))
			sound->setPosition(c.MoveTo);
		// Nonsense is ignored.
		sound->setPosition(noMove);
		sound->setMinDistance(-1.f);
		sound->setMaxDistance(static_cast<irr::f32>(Nan));
		sound->unpause();
		EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
		sound->drop();
		soundtest::sleepSeconds(0.05);
	});
	for (std::size_t row = 0; row < cases.size(); ++row)
	{
		SCOPED_TRACE(cases[row].What);
		SExpected e;
		e.Rms = ToneRms * cases[row].Gain;
		expectSounds(box.readOutput(row), 1, e);
	}
}

TEST(Sound3D, StereoPlacement)
{
	// Irrlicht is left-handed: looking along +Z with +Y up, +X is on the right.
	enum ESide
	{
		Left,
		Right
	};
	struct SCase
	{
		const char* What;
		vector3df Look;
		//! 0 plays the stereo file left.wav in 2D; a zero vector plays it in 3D first, then in 2D.
		const vector3df* Source;
		ESide Louder;
	};
	const vector3df east(2.f, 0.f, 0.f);
	const vector3df west(-2.f, 0.f, 0.f);
	const vector3df south(0.f, 0.f, -2.f);
	const vector3df centre(0.f, 0.f, 0.f);
	const std::vector<SCase> cases = {
		{"+X, facing +Z", {0.f, 0.f, 1.f}, &east, Right},
		{"-X, facing +Z", {0.f, 0.f, 1.f}, &west, Left},
		{"+X, facing -Z", {0.f, 0.f, -1.f}, &east, Left},
		{"-Z, facing +X", {1.f, 0.f, 0.f}, &south, Right},
		{"2D stereo file keeps its channels", {0.f, 0.f, 1.f}, nullptr, Left},
		{"2D stereo file after 3D play of it", {0.f, 0.f, 1.f}, &centre, Left},
	};
	CSoundSandbox box(ESoundOutput::StereoFile, cases.size());
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const SCase& c = cases[row];
		const vector3df origin(0.f, 0.f, 0.f);
		engine.setListenerPosition(origin, c.Look, origin, vector3df(0.f, 1.f, 0.f));
		ISound* sound = nullptr;
		if (c.Source == &centre)
		{
			// Positional play mixes the file down to mono; 2D play must still get both channels.
			sound = engine.play3D(box.path("left.wav").c_str(), vector3df(0.f, 0.f, 1.f), false, false, true);
			ASSERT_NE(sound, nullptr);
			EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
			sound->drop();
			soundtest::sleepSeconds(0.05);
		}
		if (!c.Source || c.Source == &centre)
			sound = engine.play2D(box.path("left.wav").c_str(), false, false, true);
		else
		{
			sound = engine.play3D(box.path("tone.wav").c_str(), *c.Source, false, true, true);
			if (sound)
			{
				sound->setMinDistance(2.f);
				sound->unpause();
			}
		}
		ASSERT_NE(sound, nullptr);
		EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
		sound->drop();
		soundtest::sleepSeconds(0.05);
	});
	for (std::size_t row = 0; row < cases.size(); ++row)
	{
		const SCase& c = cases[row];
		SCOPED_TRACE(c.What);
		const SCapture out = box.readOutput(row);
		ASSERT_EQ(out.Channels.size(), 2u);
		// The last sound of the row is the one to look at.
		std::vector<SSegment> both = soundtest::findSegments(c.Louder == Left ? out.Channels[0] : out.Channels[1],
			out.SampleRate);
		ASSERT_FALSE(both.empty()) << "silent on the side it should be on";
		const SSegment& loud = both.back();
		const double quiet = soundtest::rmsBetween(c.Louder == Left ? out.Channels[1] : out.Channels[0],
			out.SampleRate, loud.Start, loud.End);
		EXPECT_NEAR(loud.getDuration(), ToneSeconds, 0.005);
		EXPECT_GT(loud.Rms, 0.1);
		EXPECT_LT(quiet, loud.Rms / 10) << "louder side rms " << loud.Rms;
	}
}

} // namespace
} // namespace prismora
