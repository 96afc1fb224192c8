/*
 * Checks CParkMillerRandom against fixed values and against a second generator run in lock step.
 * Because the twin draws plainly with next(), a helper that consumed one value too many or too few
 * makes a later comparison fail. The remaining tests cover how seeds are folded into range, how a
 * saved state resumes a sequence, and how a generator is tied to a scene manager.
 */
#include "TestSupport.h"

#include "engine/CParkMillerRandom.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Reference values worked out with exact integer arithmetic (state × 40692 mod 2147483399).
TEST(ParkMillerRandomTest, KnownSequences)
{
	struct Case
	{
		s32 Seed;
		std::vector<s32> Values;
	};
	// Seed 1 shows the recurrence: 1 × 40692 = 40692, then 40692 × 40692 = 1655838864, still below
	// the modulus. The third product is the first that has to be reduced.
	const Case cases[] = {
		{ 1, { 40692, 1655838864, 2103410263, 1872071452, 652912057 } },
		{ 12345, { 502342740, 1583784398, 1377919426, 1653218301, 694147218 } },
		{ 0x1234567, { 1517623117, 2087255320, 1625050990, 1266063072, 511783814 } },
	};
	for (const Case& c : cases)
	{
		CParkMillerRandom* random = new CParkMillerRandom(c.Seed);
		for (size_t i = 0; i < c.Values.size(); ++i)
			EXPECT_EQ(random->next(), c.Values[i]) << "seed " << c.Seed << " value " << i;
		random->drop();
	}

	// Far along the sequence the products are large: a 32-bit multiplication would have wrapped long before.
	CParkMillerRandom random(1);
	s32 value = 0;
	for (u32 i = 0; i < 10000; ++i)
	{
		value = random.next();
		ASSERT_GT(value, 0);
		ASSERT_LT(value, CParkMillerRandom::MODULUS);
	}
	EXPECT_EQ(value, 2006618587);
}

TEST(ParkMillerRandomTest, SeedsAreBroughtIntoRange)
{
	struct Case
	{
		s32 Seed;
		s32 SameAs;
	};
	// With a modulus of 2147483399, -1 becomes 2147483398 and the largest s32 becomes 248. The
	// smallest s32 needs the modulus added twice: once gives -249, twice gives 2147483150. The sum
	// is done in s64 because twice the modulus overflows s32.
	const Case cases[] = {
		// 0 and multiples of the modulus would give 0 forever.
		{ 0, CParkMillerRandom::DEFAULT_SEED },
		{ CParkMillerRandom::MODULUS, CParkMillerRandom::DEFAULT_SEED },
		{ -1, CParkMillerRandom::MODULUS - 1 },
		{ std::numeric_limits<s32>::max(), std::numeric_limits<s32>::max() - CParkMillerRandom::MODULUS },
		{ std::numeric_limits<s32>::min(),
			static_cast<s32>(static_cast<s64>(std::numeric_limits<s32>::min()) + 2 * static_cast<s64>(CParkMillerRandom::MODULUS)) },
	};
	for (const Case& c : cases)
	{
		CParkMillerRandom a(c.Seed);
		CParkMillerRandom b(c.SameAs);
		EXPECT_EQ(a.getState(), b.getState()) << c.Seed;
		for (u32 i = 0; i < 3; ++i)
		{
			// Held in a local so that both expectations see the same draw; a second next() would
			// put a ahead of b.
			const s32 value = a.next();
			EXPECT_EQ(value, b.next()) << c.Seed;
			EXPECT_GT(value, 0) << c.Seed;
		}
	}
}

TEST(ParkMillerRandomTest, StateContinuesTheSequence)
{
	CParkMillerRandom random(777);
	random.next();
	random.next();
	CParkMillerRandom resumed(random.getState());
	for (u32 i = 0; i < 5; ++i)
		EXPECT_EQ(resumed.next(), random.next());

	// Seeding again restarts.
	CParkMillerRandom fresh(777);
	// By now random is seven draws along, so matching a fresh generator shows that nothing of the
	// old state remains.
	random.setSeed(777);
	EXPECT_EQ(random.next(), fresh.next());
}

TEST(ParkMillerRandomTest, RangeHelpersUseOneValueEach)
{
	CParkMillerRandom random(99);
	CParkMillerRandom twin(99);

	EXPECT_EQ(random.nextBelow(100), static_cast<u32>(twin.next()) % 100u);
	EXPECT_EQ(random.nextBelow(7), static_cast<u32>(twin.next()) % 7u);
	// The upper end is exclusive: 5 - (-5) = 10 values, from -5 to 4.
	EXPECT_EQ(random.nextInRange(-5, 5), -5 + twin.next() % 10);
	// Dividing by MODULUS - 1, the largest state, makes 1.0 reachable, which is why the upper
	// bound for nextUnit() is inclusive in the test below.
	EXPECT_EQ(random.nextUnit(), static_cast<f32>(static_cast<f64>(twin.next()) / (CParkMillerRandom::MODULUS - 1)));

	// Empty ranges give their low end and leave the sequence alone.
	EXPECT_EQ(random.nextBelow(0), 0u);
	EXPECT_EQ(random.nextInRange(3, 3), 3);
	EXPECT_EQ(random.nextInRange(10, -10), 10);
	EXPECT_EQ(random.next(), twin.next());
}

TEST(ParkMillerRandomTest, RangesHoldOverManyDraws)
{
	CParkMillerRandom random(2024);
	bool sawLow = false;
	bool sawHigh = false;
	for (u32 i = 0; i < 20000; ++i)
	{
		const u32 below = random.nextBelow(10);
		ASSERT_LT(below, 10u);
		const s32 ranged = random.nextInRange(-3, 4);
		ASSERT_GE(ranged, -3);
		ASSERT_LT(ranged, 4);
		sawLow = sawLow || ranged == -3;
		const f32 unit = random.nextUnit();
		ASSERT_GE(unit, 0.0f);
		ASSERT_LE(unit, 1.0f);
		sawHigh = sawHigh || unit > 0.9f;
	}
	EXPECT_TRUE(sawLow);
	EXPECT_TRUE(sawHigh);
}

TEST(ParkMillerRandomTest, EachSceneManagerHasItsOwnGenerator)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* first = device->getSceneManager();
	scene::ISceneManager* second = first->createNewSceneManager(false);

	EXPECT_EQ(CParkMillerRandom::getSceneRandom(0), nullptr);
	// This has to come before getSceneRandom(first), which creates the generator;
	// findSceneRandom() only looks.
	EXPECT_EQ(CParkMillerRandom::findSceneRandom(first), nullptr);
	CParkMillerRandom* a = CParkMillerRandom::getSceneRandom(first);
	ASSERT_TRUE(a);
	EXPECT_EQ(CParkMillerRandom::getSceneRandom(first), a);
	EXPECT_EQ(CParkMillerRandom::findSceneRandom(first), a);
	CParkMillerRandom* b = CParkMillerRandom::getSceneRandom(second);
	ASSERT_TRUE(b);
	EXPECT_NE(a, b);

	// Both start from the default seed: a scene replays the same way in any scene manager.
	CParkMillerRandom reference;
	const s32 expected = reference.next();
	EXPECT_EQ(a->next(), expected);
	EXPECT_EQ(b->next(), expected);

	second->drop(); // takes its generator with it
	device->drop();
}

} // namespace
