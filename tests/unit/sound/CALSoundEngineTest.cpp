// The engine's bookkeeping: device opening, registered sources, handles. Output levels are checked in
// CALSoundEngineOutputTest.cpp. Every engine lives in a sandbox process (see CSoundSandbox.h).

#include "CRecordingLogger.h"
#include "CSoundSandbox.h"
#include "SoundTestAudio.h"
#include "sound/CSoundEngineOpener.h"
#include "sound/ISoundEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace prismora
{
namespace
{

using soundtest::CSoundSandbox;
using soundtest::ESoundOutput;

// Uses run() rather than runWithEngine(), because the body has to call createSoundEngine() itself
// and see it return null. Each of the two outputs is a row in its own process.
TEST(SoundDevice, NoDeviceGivesNoEngine)
{
	CSoundSandbox box({ESoundOutput::UnknownDriver, ESoundOutput::UnwritableFile});
	box.run([](std::size_t) {
		// The second attempt shows that a failed opening leaves nothing behind that would make the
		// next one crash or report an engine.
		for (int attempt = 0; attempt < 2; ++attempt)
		{
			ISoundEngine* engine = createSoundEngine();
			EXPECT_EQ(engine, nullptr) << "attempt " << attempt;
			// EXPECT_EQ does not leave the body, so an engine that came back against expectation
			// is still released here.
			if (engine)
				engine->drop();
		}
	});
}

TEST(SoundDevice, OpenedOnAThreadAsWithoutOne)
{
	// The opener hands over what createSoundEngine gives: an engine that plays where a device opens, none
	// elsewhere; once. An opener nobody took from drops its engine (the file output is completed).
	const std::vector<ESoundOutput> outputs = {ESoundOutput::MonoFile, ESoundOutput::UnknownDriver,
		ESoundOutput::UnwritableFile, ESoundOutput::MonoFile};
	CSoundSandbox box(outputs);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.run([&](std::size_t row) {
		// Declared before the row check, so row 3 builds an opener and destroys it on return
		// without ever calling take().
		CSoundEngineOpener opener;
		if (row == 3)
			return;
		ISoundEngine* engine = opener.take();
		// Only row 0 has an output that opens; rows 1 and 2 must yield null, and row 3 has already
		// returned.
		EXPECT_EQ(engine != nullptr, row == 0);
		// Holds for the failing rows too: a second take() is null whether or not the first one
		// gave an engine.
		EXPECT_EQ(opener.take(), nullptr);
		if (!engine)
			return;
		ISound* sound = engine->play2D(box.path("tone.wav").c_str(), false, false, true);
		ASSERT_NE(sound, nullptr);
		EXPECT_TRUE(soundtest::waitUntilFinished(*sound));
		sound->drop();
		// take() passed ownership to the caller, so the test drops the engine itself. This has to
		// happen before the process ends, since the output is read afterwards by the test process.
		engine->drop();
	});
	const soundtest::SCapture played = box.readOutput(0);
	// An assertion rather than an expectation, because the next line indexes Channels[0].
	ASSERT_EQ(played.Channels.size(), 1u);
	EXPECT_EQ(soundtest::findSegments(played.Channels[0], played.SampleRate).size(), 1u)
		<< "the tone did not reach the output";
	// A header with no samples: the device opened and was closed.
	EXPECT_EQ(box.readOutput(3).Channels.size(), 1u);
}

TEST(SoundSources, RegistersCopiesInOrder)
{
	CSoundSandbox box(ESoundOutput::Null);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t) {
		// Not const like the other buffers, because it is overwritten after registration.
		std::vector<unsigned char> ogg = soundtest::readBytes(box.path("tone.ogg"));
		const std::vector<unsigned char> wav = soundtest::readBytes(box.path("tone.wav"));
		const std::vector<unsigned char> text = soundtest::readBytes(box.path("text.wav"));
		const std::vector<unsigned char> mod = soundtest::makeTinyModule();
		const auto size = [](const std::vector<unsigned char>& v) { return static_cast<irr::u32>(v.size()); };

		EXPECT_TRUE(engine.addSoundSourceFromMemory("music/b.ogg", ogg.data(), size(ogg)));
		EXPECT_TRUE(engine.addSoundSourceFromMemory("a.wav", wav.data(), size(wav)));
		EXPECT_TRUE(engine.addSoundSourceFromMemory("tune", mod.data(), size(mod)));
		// The engine must have copied: the caller's bytes may go away.
		std::memset(ogg.data(), 0, ogg.size());

		struct SRefused
		{
			const char* Why;
			const char* Name;
			const void* Data;
			irr::u32 Size;
		};
		const SRefused refused[] = {
			{"name taken", "a.wav", ogg.data(), size(ogg)},
			{"not a sound", "text", text.data(), size(text)},
			{"no name", nullptr, wav.data(), size(wav)},
			{"empty name", "", wav.data(), size(wav)},
			{"no bytes", "none", nullptr, 100},
			{"zero size", "zero", wav.data(), 0},
			{"cut header", "cut", wav.data(), 10},
		};
		for (const SRefused& r : refused)
			EXPECT_FALSE(engine.addSoundSourceFromMemory(r.Name, r.Data, r.Size)) << r.Why;

		// Three successes and no trace of the refused calls. The assertion guards the name lookups
		// below, which expect registration order: "music/b.ogg" stays ahead of "a.wav", so the
		// list is not sorted.
		ASSERT_EQ(engine.getSoundSourceCount(), 3u);
		EXPECT_STREQ(engine.getSoundSourceName(0), "music/b.ogg");
		EXPECT_STREQ(engine.getSoundSourceName(1), "a.wav");
		EXPECT_STREQ(engine.getSoundSourceName(2), "tune");
		// Index 3 is one past the last entry and must give null instead of reading out of range.
		EXPECT_EQ(engine.getSoundSourceName(3), nullptr);
		EXPECT_TRUE(engine.hasSoundSource("tune"));
		EXPECT_FALSE(engine.hasSoundSource("text"));
		// Names are compared with case: "tune" is registered, "Tune" is not.
		EXPECT_FALSE(engine.hasSoundSource("Tune"));
		EXPECT_FALSE(engine.hasSoundSource(nullptr));

		// Playing is the real proof of the copy: "music/b.ogg" could not be decoded now if the
		// engine still pointed at the zeroed buffer. Starting paused is enough, since a handle is
		// only returned for a playable sound.
		for (const char* name : {"music/b.ogg", "a.wav", "tune"})
		{
			ISound* sound = engine.play2D(name, false, true, true);
			EXPECT_NE(sound, nullptr) << name;
			if (sound)
				sound->drop();
		}
	});
}

TEST(SoundHandles, PlayReturnsHandleOnlyWhenAskedAndPlayable)
{
	CSoundSandbox box(ESoundOutput::Null);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t) {
		const std::string tone = box.path("tone.wav");
		// A null result has two meanings: the sound could not be played, or it plays and no handle
		// was asked for. The "no handle" rows pin down the second, so callers must not read null
		// as failure unless they passed true for the handle.
		struct SCase
		{
			const char* What;
			std::string File;
			bool Positional;
			bool KeepHandle;
			bool ExpectHandle;
		};
		const SCase cases[] = {
			{"2D, handle kept", tone, false, true, true},
			{"2D, no handle", tone, false, false, false},
			{"3D, handle kept", tone, true, true, true},
			{"3D, no handle", tone, true, false, false},
			{"missing file", box.path("missing.wav"), false, true, false},
			{"missing file, 3D", box.path("missing.wav"), true, true, false},
			{"not a sound", box.path("text.wav"), false, true, false},
			{"a folder", box.getFolder(), false, true, false},
			{"empty name", "", false, true, false},
		};
		for (const SCase& c : cases)
		{
			ISound* sound = c.Positional
				? engine.play3D(c.File.c_str(), irr::core::vector3df(0.f, 0.f, 1.f), false, false, c.KeepHandle)
				: engine.play2D(c.File.c_str(), false, false, c.KeepHandle);
			EXPECT_EQ(sound != nullptr, c.ExpectHandle) << c.What;
			if (sound)
				sound->drop();
		}
		// Kept out of the table because File is a std::string, which cannot be built from a null
		// pointer.
		EXPECT_EQ(engine.play2D(nullptr, false, false, true), nullptr);
	});
}

TEST(SoundFiles, UnplayableFilesAreReportedOnceAndFifosAndDevicesAreNeverRead)
{
	CSoundSandbox box(ESoundOutput::Null);
	box.prepare([&] {
		ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder()));
		// Opening a FIFO for reading blocks while nobody writes to it, so an engine that tried
		// would hang this row. Mode 0600 lets the owner read it, so the refusal cannot come from
		// missing permission.
		ASSERT_EQ(mkfifo(box.path("fifo.wav").c_str(), 0600), 0);
	});
	box.runWithEngine([&](ISoundEngine& engine, std::size_t) {
		// The test holds its own reference until the end, so Lines can still be read after the
		// plays. The engine is detached from the logger before that reference is dropped.
		test::CRecordingLogger* logger = new test::CRecordingLogger();
		engine.setLogger(logger);
		struct SCase
		{
			std::string File;
			//! The end of the reported line, or empty for a file that plays.
			const char* Reason;
		};
		const SCase cases[] = {
			{box.path("tone.wav"), ""},
			{box.path("fifo.wav"), "a FIFO, not a regular file"},
			{"/dev/zero", "a device, not a regular file"},
			{box.getFolder(), "a folder, not a regular file"},
			{box.path("missing.wav"), "No such file or directory"},
			{box.path("text.wav"), "not a sound this player decodes"},
		};
		for (const SCase& c : cases)
		{
			// A looping node or a repeated action asks again and again: one line is enough.
			for (int attempt = 0; attempt < 3; ++attempt)
			{
				ISound* sound = engine.play2D(c.File.c_str(), false, true, true);
				// A row with a reason must give null on all three attempts, not just on the one
				// that is logged.
				EXPECT_EQ(sound != nullptr, !*c.Reason) << c.File;
				if (sound)
					sound->drop();
			}
			const std::string line = "Could not play sound file " + c.File + ": " + c.Reason;
			EXPECT_EQ(logger->count(line), *c.Reason ? 1u : 0u) << line;
		}
		// Five unplayable files at three attempts each make 15 failed plays but 5 lines. Counting
		// the whole log also catches extra messages with a different wording, which the count per
		// line would miss.
		EXPECT_EQ(logger->Lines.size(), 5u);
		engine.setLogger(nullptr);
		logger->drop();
	});
}

TEST(SoundHandles, ReportsFinished)
{
	// One scenario per row, all at once.
	enum EScenario
	{
		OneShot,
		Looped,
		Stopped,
		Paused,
		StopAll
	};
	// One process per enumerator; the row number is compared directly with EScenario, so the count
	// must match the enum.
	CSoundSandbox box(ESoundOutput::Null, 5);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t row) {
		const std::string tone = box.path("tone.wav");
		// Stopped and StopAll loop so that the tone cannot end by itself: a finished state can
		// then only come from the stop.
		const bool looped = row == Looped || row == Stopped || row == StopAll;
		ISound* sound = engine.play3D(tone.c_str(), irr::core::vector3df(1.f, 0.f, 0.f), looped, row == Paused, true);
		ASSERT_NE(sound, nullptr);
		EXPECT_FALSE(sound->isFinished());
		switch (row)
		{
		case OneShot:
			// The tone lasts 0.2 s.
			EXPECT_TRUE(soundtest::waitUntilFinished(*sound, 2.0));
			break;
		case Looped:
			// More than two lengths of the 0.2 s tone, so a sound that failed to loop would have
			// finished by now.
			soundtest::sleepSeconds(0.45);
			EXPECT_FALSE(sound->isFinished());
			break;
		case Stopped:
			sound->stop();
			EXPECT_TRUE(sound->isFinished());
			sound->unpause();
			EXPECT_TRUE(sound->isFinished()) << "a stopped sound must not start again";
			break;
		case Paused:
			// Longer than the tone: had it been running instead of held, it would report finished
			// here.
			soundtest::sleepSeconds(0.3);
			EXPECT_FALSE(sound->isFinished());
			sound->unpause();
			EXPECT_TRUE(soundtest::waitUntilFinished(*sound, 2.0));
			break;
		case StopAll:
			// A second looping sound without a handle, so stopAllSounds() has more to stop than
			// the one being checked.
			engine.play2D(tone.c_str(), true);
			engine.stopAllSounds();
			EXPECT_TRUE(sound->isFinished());
			break;
		}
		sound->drop();
	});
}

TEST(SoundHandles, EndedSoundsGiveTheirSourcesBack)
{
	// OpenAL has a limited number of sources (256 by default): the engine must let go of ended sounds even
	// when nobody holds a handle, or the player falls silent after a few hundred shots.
	CSoundSandbox box(ESoundOutput::Null);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.runWithEngine([&](ISoundEngine& engine, std::size_t) {
		const std::string blip = box.path("blip.wav");
		const std::string tone = box.path("tone.wav");
		// Well above the 256 default, so the burst exceeds the sources and the fill loop below has
		// a limit if they never run out.
		const int shots = 1000;
		for (int i = 0; i < shots; ++i)
			engine.play2D(blip.c_str());
		// The blips last 0.05 s.
		soundtest::sleepSeconds(0.3);

		// Fill every source with looping sounds whose handles are dropped at once: they go on playing.
		int looping = 0;
		while (looping < shots)
		{
			// The handle is requested only to tell success from failure; null means that no source
			// was left.
			ISound* sound = engine.play2D(tone.c_str(), true, false, true);
			if (!sound)
				break;
			sound->drop();
			++looping;
		}
		// With 256 sources nearly all should be free again, and 200 leaves some margin. Had the
		// ended blips kept theirs, the loop would have stopped close to zero.
		EXPECT_GE(looping, 200) << "the one-shot sounds kept their sources";
		EXPECT_LT(looping, shots) << "expected OpenAL to run out of sources";
		EXPECT_EQ(engine.play2D(tone.c_str(), false, false, true), nullptr) << "no source left";

		engine.stopAllSounds();
		// Played right after the stop with no wait, so the sources must be free as soon as
		// stopAllSounds() returns.
		ISound* sound = engine.play2D(tone.c_str(), false, false, true);
		EXPECT_NE(sound, nullptr) << "stopAllSounds kept the sources";
		if (sound)
			sound->drop();
	});
}

TEST(SoundHandles, OutliveTheEngine)
{
	CSoundSandbox box(ESoundOutput::Null);
	box.prepare([&] { ASSERT_TRUE(soundtest::writeTestInputs(box.getFolder())); });
	box.run([&](std::size_t) {
		ISoundEngine* engine = createSoundEngine();
		ASSERT_NE(engine, nullptr);
		const std::string tone = box.path("tone.wav");
		// One handle loops and the other is paused, so neither can finish by itself before the
		// engine goes away.
		ISound* playing = engine->play3D(tone.c_str(), irr::core::vector3df(0.f, 0.f, 1.f), true, false, true);
		ISound* paused = engine->play2D(tone.c_str(), false, true, true);
		ASSERT_NE(playing, nullptr);
		ASSERT_NE(paused, nullptr);
		engine->drop();
		// Every call on a handle must stay harmless once the engine is gone. The sound counts as
		// finished even after unpause(), so code waiting for its end does not wait forever, and
		// the handle is still released with drop().
		for (ISound* sound : {playing, paused})
		{
			sound->setPosition(irr::core::vector3df(1.f, 2.f, 3.f));
			sound->setVolume(0.5f);
			sound->setMinDistance(2.f);
			sound->setMaxDistance(10.f);
			sound->unpause();
			EXPECT_TRUE(sound->isFinished());
			sound->stop();
			sound->drop();
		}
	});
}

} // namespace
} // namespace prismora
