#include "../scripting/ScriptTestSupport.h"

#include "engine/CParkMillerRandom.h"
#include "player/CRunSeeding.h"

#include <cstdlib>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

class RunSeedingTest : public ScriptFixture
{
};

// Math.random starts from the seed: the same seed gives the same numbers in [0, 1), another seed others;
// it stays writable and out of enumeration like the built-in one.
TEST_F(RunSeedingTest, ScriptRandomFollowsTheSeed)
{
	SRunSeeds seeds;
	seeds.Script = 42;
	ASSERT_TRUE(CRunSeeding::applyToScript(seeds, Engine));
	const std::string first = value("[Math.random(), Math.random(), Math.random()].join(' ')");
	ASSERT_TRUE(CRunSeeding::applyToScript(seeds, Engine));
	EXPECT_EQ(value("[Math.random(), Math.random(), Math.random()].join(' ')"), first);
	seeds.Script = 43;
	ASSERT_TRUE(CRunSeeding::applyToScript(seeds, Engine));
	EXPECT_NE(value("[Math.random(), Math.random(), Math.random()].join(' ')"), first);
	EXPECT_EQ(value("(function () { for (var i = 0; i < 10000; ++i) { var r = Math.random();"
					" if (!(r >= 0 && r < 1)) return r; } return 'in range'; })()"),
		"in range");
	EXPECT_EQ(value("Object.keys(Math).indexOf('random')"), "-1");
	EXPECT_EQ(value("(function () { Math.random = function () { return 7; }; return Math.random(); })()"), "7");
}

// The scene's generator takes another seed at the scene's first activation; the default changes nothing.
TEST_F(RunSeedingTest, SceneGeneratorAndCRandFollowTheSeed)
{
	scene::ISceneManager* manager = Device->getSceneManager();
	SRunSeeds seeds;
	CRunSeeding::applyToScene(seeds, manager);
	EXPECT_EQ(CParkMillerRandom::findSceneRandom(manager), nullptr);
	seeds.Engine = 12345;
	CRunSeeding::applyToScene(seeds, manager);
	CParkMillerRandom expected(12345);
	ASSERT_NE(CParkMillerRandom::findSceneRandom(manager), nullptr);
	EXPECT_EQ(CParkMillerRandom::findSceneRandom(manager)->next(), expected.next());

	seeds.CRand = 9;
	CRunSeeding::applyToProcess(seeds, Device);
	const int a = rand();
	CRunSeeding::applyToProcess(seeds, Device);
	EXPECT_EQ(rand(), a);
}

} // namespace
} // namespace test
} // namespace prismora
