/*
 * Runs OnAnimate() with chosen frame times and compares the fake engine's log with the calls
 * expected in each play mode. A test ends a sound by setting Finished on LastSound, which must
 * happen while the node still holds that handle. Looping and play-once start on the next frame,
 * while random mode also waits for getNextPlayTime(). Since count() matches prefixes, "play"
 * covers 2D and 3D starts, and failed attempts too, because the fake logs a play before refusing
 * it.
 */
#include "SoundNodeFixture.h"

#include "engine/CParkMillerRandom.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

typedef SoundNodeFixture SoundNodePlayTest;

// The sound starts paused so that volume and distances are set before anything is heard; unpause
// therefore has to come last.
TEST_F(SoundNodePlayTest, LoopingStartsPausedSetsUpThenUnpausesOnce)
{
	Node->setRadius(50.0f, 400.0f);
	Node->setVolume(0.5f);
	Node->OnAnimate(0);
	const SoundCallLog expected = { "play3D wind.ogg 10 20 30 looped paused kept", "setVolume 50", "setMinDistance 50",
		"setMaxDistance 400", "unpause" };
	EXPECT_EQ(expected, Engine->Log);
	Node->OnAnimate(16);
	Node->OnAnimate(32);
	EXPECT_EQ(1, Engine->count("play"));
	EXPECT_EQ(EVSPM_LOOPING, Node->getPlayMode());
}

TEST_F(SoundNodePlayTest, DistancesNotAboveZeroAreNotApplied)
{
	Node->setRadius(0.0f, -1.0f);
	Node->OnAnimate(0);
	EXPECT_EQ(0, Engine->count("setMinDistance"));
	EXPECT_EQ(0, Engine->count("setMaxDistance"));
	EXPECT_EQ(1, Engine->count("unpause"));
}

// One logged play means one failed attempt. The mode drops to nothing, so frame 16 does not try
// again.
TEST_F(SoundNodePlayTest, UnplayableLoopFallsBackToNothingAndStaysSilent)
{
	Engine->Unplayable.push_back("wind.ogg");
	Node->OnAnimate(0);
	EXPECT_EQ(EVSPM_NOTHING, Node->getPlayMode());
	EXPECT_EQ(nullptr, Node->getSound());
	Node->OnAnimate(16);
	EXPECT_EQ(1, Engine->count("play"));
}

// Frame 0 has a playable mode but no name, frame 16 a name but no mode, so each condition is
// tested by itself.
TEST_F(SoundNodePlayTest, EmptyFileNameOrModeNothingPlaysNothing)
{
	Node->setSoundFileName("");
	Node->OnAnimate(0);
	Node->setSoundFileName("wind.ogg");
	Node->setPlayMode(EVSPM_NOTHING);
	Node->OnAnimate(16);
	EXPECT_TRUE(Engine->Log.empty());
}

TEST_F(SoundNodePlayTest, PlayOncePlaysOneTimeEvenAfterTheEnd)
{
	Node->setPlayMode(EVSPM_PLAY_ONCE);
	Node->OnAnimate(0);
	ASSERT_EQ(1, Engine->count("play3D wind.ogg 10 20 30 once paused kept"));
	Engine->LastSound->Finished = true;
	// Twelve more frames, 16 to 192, after the sound has ended.
	for (u32 t = 16; t < 200; t += 16)
		Node->OnAnimate(t);
	EXPECT_EQ(1, Engine->count("play"));
	EXPECT_EQ(1, Node->getPlayCount());
}

TEST_F(SoundNodePlayTest, UnplayableOnceFallsBackToNothing)
{
	Engine->Unplayable.push_back("wind.ogg");
	Node->setPlayMode(EVSPM_PLAY_ONCE);
	Node->OnAnimate(0);
	EXPECT_EQ(EVSPM_NOTHING, Node->getPlayMode());
	// A failed start does not count as a play.
	EXPECT_EQ(0, Node->getPlayCount());
}

// Random mode: frame times and what each frame must do, for several interval pairs.
struct SRandomCase
{
	s32 MinMs;
	s32 MaxMs;
};

class SoundNodeRandomTest : public SoundNodeFixture, public ::testing::WithParamInterface<SRandomCase>
{
};

// The end of a sound and the next start take separate frames: one frame releases the handle and
// picks a start time, and a later frame beyond that time plays.
TEST_P(SoundNodeRandomTest, PauseAfterTheEndComesFromTheSceneGeneratorWithinTheInterval)
{
	const SRandomCase c = GetParam();
	Node->setPlayMode(EVSPM_RANDOM);
	Node->setIntervals(c.MinMs, c.MaxMs);
	Node->OnAnimate(100); // NextPlayTime 0: starts at once
	ASSERT_EQ(1, Engine->count("play3D wind.ogg 10 20 30 once paused kept"));
	Node->OnAnimate(200); // still playing: waits
	EXPECT_EQ(1, Engine->count("play"));

	Engine->LastSound->Finished = true;
	// The range is at least 2, also for equal or swapped limits. For 1000 and 1000 the start is
	// 1300 or 1301, for 2000 and 1000 it is 2300 or 2301, and for 1000 and 5000 it lies from 1300
	// to 5299.
	const s32 range = c.MaxMs - c.MinMs < 2 ? 2 : c.MaxMs - c.MinMs;
	// Predicts the draw on a copy with the same state, so the scene's generator does not advance.
	// The copy must be taken before frame 300, which makes the real draw.
	CParkMillerRandom copy(CParkMillerRandom::getSceneRandom(Manager)->getState());
	const u32 expected = copy.nextBelow(static_cast<u32>(range)) + static_cast<u32>(c.MinMs) + 300;
	Node->OnAnimate(300); // notices the end: releases and schedules
	EXPECT_EQ(nullptr, Node->getSound());
	EXPECT_EQ(expected, Node->getNextPlayTime());
	EXPECT_GE(Node->getNextPlayTime(), 300u + c.MinMs);
	EXPECT_LT(Node->getNextPlayTime(), 300u + c.MinMs + range);
	EXPECT_EQ(1, Engine->count("release"));

	Node->OnAnimate(expected - 1);
	Node->OnAnimate(expected); // a start time equal to the frame still waits
	EXPECT_EQ(1, Engine->count("play"));
	Node->OnAnimate(expected + 1);
	EXPECT_EQ(2, Engine->count("play"));
}

INSTANTIATE_TEST_SUITE_P(SoundNodeIntervals, SoundNodeRandomTest,
	::testing::Values(SRandomCase{ 1000, 1000 }, SRandomCase{ 1000, 1001 }, SRandomCase{ 1000, 5000 },
		SRandomCase{ 0, 300 }, SRandomCase{ 2000, 1000 }));

TEST_F(SoundNodePlayTest, RandomWithANegativeIntervalFromADocumentStartsAgainSoon)
{
	Node->setPlayMode(EVSPM_RANDOM);
	Node->setIntervals(-5000, -4000);
	// A start time of 0 means at once, even at frame 0, where a start time equal to the frame
	// would otherwise wait.
	Node->OnAnimate(0);
	Engine->LastSound->Finished = true;
	// The draw gives -5000 to -4001, so with frame 100 added the start time is still negative and
	// is held at 0.
	Node->OnAnimate(100); // a start time before 0 must not wrap into the far future
	EXPECT_EQ(0u, Node->getNextPlayTime());
	Node->OnAnimate(116);
	EXPECT_EQ(2, Engine->count("play"));
}

// Unlike looping and play-once, random mode survives a failed start and tries again without a
// pause.
TEST_F(SoundNodePlayTest, RandomRetriesAnUnplayableFileNextFrame)
{
	Engine->Unplayable.push_back("wind.ogg");
	Node->setPlayMode(EVSPM_RANDOM);
	Node->OnAnimate(0);
	Node->OnAnimate(16);
	EXPECT_EQ(2, Engine->count("play"));
	EXPECT_EQ(EVSPM_RANDOM, Node->getPlayMode());
}

TEST_F(SoundNodePlayTest, ThreeDSoundFollowsTheNode)
{
	Node->OnAnimate(0);
	Node->setPosition(core::vector3df(-5, 0, 8));
	// Sounds are placed by absolute position, so it is brought up to date before the frame.
	Node->updateAbsolutePosition();
	Engine->Log.clear();
	Node->OnAnimate(16);
	const SoundCallLog expected = { "setPosition -5 0 8" };
	EXPECT_EQ(expected, Engine->Log);
}

TEST_F(SoundNodePlayTest, TwoDSoundHasNoDistancesAndNeverMoves)
{
	Node->setPlayAs2D(true);
	Node->setRadius(50.0f, 400.0f);
	Node->OnAnimate(0);
	const SoundCallLog expected = { "play2D wind.ogg looped paused kept", "setVolume 100", "unpause" };
	EXPECT_EQ(expected, Engine->Log);
	Node->setPosition(core::vector3df(-5, 0, 8));
	Node->updateAbsolutePosition();
	Node->OnAnimate(16);
	EXPECT_EQ(0, Engine->count("setPosition"));
}

// The value not above zero in each pair is skipped, so each call reaches the sound with one
// distance.
TEST_F(SoundNodePlayTest, SetRadiusAppliesPositiveDistancesToThePlayingSound)
{
	Node->OnAnimate(0);
	Engine->Log.clear();
	Node->setRadius(30.0f, -1.0f);
	Node->setRadius(-1.0f, 900.0f);
	const SoundCallLog expected = { "setMinDistance 30", "setMaxDistance 900" };
	EXPECT_EQ(expected, Engine->Log);
}

TEST_F(SoundNodePlayTest, StopEndsTheSoundAndTheMode)
{
	Node->setPlayMode(EVSPM_PLAY_ONCE);
	Node->OnAnimate(0);
	Node->stop();
	// The handle has to be stopped before it is released, and these must be the last two calls.
	const SoundCallLog tail(Engine->Log.end() - 2, Engine->Log.end());
	EXPECT_EQ((SoundCallLog{ "stop", "release" }), tail);
	EXPECT_EQ(EVSPM_NOTHING, Node->getPlayMode());
	EXPECT_EQ(0, Node->getPlayCount());
	EXPECT_EQ(nullptr, Node->getSound());
}

TEST_F(SoundNodePlayTest, RemovingStopsTheSoundButKeepsTheMode)
{
	Node->OnAnimate(0);
	// The fixture's own reference keeps the node alive here, so its mode and parent can still be
	// read.
	Node->remove();
	EXPECT_EQ(1, Engine->count("stop"));
	EXPECT_EQ(1, Engine->count("release"));
	EXPECT_EQ(EVSPM_LOOPING, Node->getPlayMode());
	EXPECT_EQ(nullptr, Node->getParent());
}

TEST_F(SoundNodePlayTest, DestructionStopsAndReleasesTheSoundAndTheEngine)
{
	// Without a parent the last drop is the destructor alone, with no remove() before it.
	const s32 before = Engine->getReferenceCount();
	CVexel3DSoundSceneNode* other = new CVexel3DSoundSceneNode(0, Manager, 1, Engine);
	EXPECT_EQ(before + 1, Engine->getReferenceCount());
	other->setSoundFileName("rain.ogg");
	other->OnAnimate(0);
	ASSERT_TRUE(other->getSound());
	Engine->Log.clear();
	other->drop();
	// The log belongs to the engine, which the fixture still holds, so it can be read after the
	// node is gone.
	EXPECT_EQ((SoundCallLog{ "stop", "release" }), Engine->Log);
	EXPECT_EQ(before, Engine->getReferenceCount());
}

// A missing engine ends like an unplayable file: after one frame the mode is nothing.
TEST_F(SoundNodePlayTest, NoEngineIsSilent)
{
	CVexel3DSoundSceneNode* silent = new CVexel3DSoundSceneNode(0, Manager, 1, 0);
	silent->setSoundFileName("rain.ogg");
	silent->OnAnimate(0);
	EXPECT_EQ(nullptr, silent->getSound());
	EXPECT_EQ(EVSPM_NOTHING, silent->getPlayMode());
	silent->drop();
}

} // namespace
