#include "TestSupport.h"

#include "engine/CPlayerClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

TEST(PlayerClockTest, FixedStepAdvancesBothClocksByTheStepPerFrameOnly)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	device->getTimer()->stop(); // as an earlier device of the process may have left it
	CPlayerClock* clock = new CPlayerClock(device->getTimer(), 16);
	const u32 virtualStart = clock->getTime();
	const u32 realStart = clock->getRealTime();
	clock->beginFrame(); // the first frame is at the start
	EXPECT_EQ(clock->getTime(), virtualStart);
	usleep(30000); // the wall clock moves; the fixed clock does not
	device->run();
	EXPECT_EQ(clock->getRealTime(), realStart);
	for (int frame = 1; frame <= 3; ++frame)
	{
		clock->beginFrame();
		EXPECT_EQ(clock->getTime(), virtualStart + 16u * frame);
		EXPECT_EQ(clock->getRealTime(), realStart + 16u * frame);
		// Irrlicht's own timer, which animators are given, says the same.
		EXPECT_EQ(device->getTimer()->getTime(), virtualStart + 16u * frame);
	}
	EXPECT_FALSE(clock->isStopped());
	EXPECT_TRUE(device->getTimer()->isStopped());
	clock->drop();
	// Irrlicht's timer state outlives the device: a later device (another player in the same process)
	// must not start with a stopped clock.
	EXPECT_FALSE(device->getTimer()->isStopped());
	device->drop();
	IrrlichtDevice* later = test::createNullDevice();
	ASSERT_TRUE(later);
	EXPECT_FALSE(later->getTimer()->isStopped());
	later->drop();
}

TEST(PlayerClockTest, WithoutAStepItFollowsTheDeviceTimer)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	CPlayerClock* clock = new CPlayerClock(device->getTimer(), 0);
	clock->setTime(5000);
	EXPECT_EQ(device->getTimer()->getTime(), clock->getTime());
	EXPECT_GE(clock->getTime(), 5000u);
	const u32 before = clock->getRealTime();
	usleep(20000);
	EXPECT_GE(clock->getRealTime() - before, 15u);
	clock->drop();
	device->drop();
}

} // namespace
