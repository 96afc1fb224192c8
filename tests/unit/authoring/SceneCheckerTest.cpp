// The scene checker: a fixture made to hold each kind of problem gets each reported at its path, the
// demo and the tutorial's scene get nothing, and the script scan tells calls, definitions and literal
// names from comments, strings and members.
#include "TestSupport.h"

#include "authoring/CSceneChecker.h"
#include "authoring/CScriptScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Runs the scene checker on JSON files from disk and compares its findings by path, severity and
// message text. checkJson gives each run two fresh null devices, one to compile on and one to
// check on, and drops both before the findings are looked at. Whether the file could be read comes
// back separately through readable, so tests look at that before judging the list. describe turns
// a list into text for failure messages and searches. The last test hands script source straight
// to the scanner, with no device or file.
std::vector<CSceneChecker::SFinding> checkJson(const std::string& path, bool& readable)
{
	IrrlichtDevice* compileDevice = test::createNullDevice();
	IrrlichtDevice* checkDevice = test::createNullDevice();
	std::vector<CSceneChecker::SFinding> findings;
	std::string reason;
	readable = CSceneChecker::checkJsonFile(compileDevice, checkDevice, path, findings, reason);
	compileDevice->drop();
	checkDevice->drop();
	return findings;
}

// One finding per line, in the order given; no findings give an empty string.
std::string describe(const std::vector<CSceneChecker::SFinding>& findings)
{
	std::string text;
	for (const CSceneChecker::SFinding& finding : findings)
		text += CSceneChecker::toText(finding) + "\n";
	return text;
}

// A finding that must be reported. Path and Severity have to match exactly, while Text may be just
// a part of the message.
struct SExpected
{
	const char* Path;
	CSceneChecker::E_SEVERITY Severity;
	const char* Text;
};

const CSceneChecker::E_SEVERITY E = CSceneChecker::SEVERITY_ERROR;
const CSceneChecker::E_SEVERITY W = CSceneChecker::SEVERITY_WARNING;

} // namespace

// Checks both ways: each row must be matched by some finding, and the number of findings must
// equal the number of rows, so a new false report fails the test as well.
TEST(SceneCheckerTest, FindsEachKindOfProblemAtItsPath)
{
	const SExpected expected[] = {
		// Names of nodes, cameras, paths and scenes that are not there, or not of the kind named.
		{ "/scenes/0/nodes/8/behaviors/0/Action/0/Change which Overlay", E, "\"Missing overlay\" is the name of nothing" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/7/Change which SceneNode", E, "\"Unnumbered\" has no id (-1)" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/1/New active Camera", E, "which is a 'fbll' node, not a camera" },
		{ "/scenes/0/nodes/7/behaviors/1/PathToFollow", E, "names path \"Nowhere path\", which scene \"Main\" does not have" },
		{ "/scenes/0/nodes/7/behaviors/2/Camera", E, "names camera \"Ghost camera\"" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/2/Scene", E, "switches to scene \"No such scene\"" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/9/Scene", E, "reloads scene \"Gone\", which the document does not have" },
		{ "/scenes/0/nodes/3/id", E, "id 12 is node \"Crate\"'s too" },
		// Files neither embedded nor beside the JSON.
		{ "/scenes/0/nodes/1/properties/Image", E, "texture \"no-such-image.png\" is not embedded" },
		{ "/scenes/0/nodes/2/materials/0/layers/0/texture", E, "texture \"crate-missing.png\" is not embedded" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/8/Texture", E, "texture \"other-missing.png\" is not embedded" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/3/SoundFileName", E, "sound \"silence.wav\" is not embedded" },
		{ "/scenes/0/nodes/6/properties/Mesh", E, "mesh \"walker-missing.b3d\" is not embedded" },
		// Triggers that fire nothing, paths too short to follow.
		{ "/scenes/0/nodes/8/behaviors/1", W, "Timer has no actions" },
		{ "/scenes/0/nodes/8/behaviors/2", W, "OnClick has no actions" },
		{ "/scenes/0/nodes/7/behaviors/0/PathToFollow", W, "which has 1 point" },
		{ "/scenes/0/nodes/7/behaviors/2/PathToFollow", W, "which has 1 point" },
		// Scripts: natives that do not exist (with the near one), handlers never defined.
		{ "/script (line 7)", E, "calls pmbDrawColouredRectangle, which is no pmb function: the script stops there (pmbDrawColoredRectangle?)" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/5/JavaScript (line 1)", E, "calls pmbNoSuchNative" },
		{ "/script (line 3)", E, "registers handler \"onKeyMissing\", which no script defines" },
		// Variables read and never set or loaded: by a script, an If, an overlay text.
		{ "/script (line 6)", W, "variable \"highscore\" is read but never set or loaded" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/4/VariableName", W, "variable \"lives\"" },
		{ "/scenes/0/nodes/8/behaviors/0/Action/6/Text", W, "variable \"score\"" },
		// A scene nothing switches to ("Credits" is switched to by the script).
		{ "/scenes/1", W, "scene \"Never visited\" is neither the start scene nor switched to" },
	};
	bool readable = false;
	const std::vector<CSceneChecker::SFinding> findings =
		checkJson(std::string(PRISMORA_FIXTURES_DIR) + "/check/broken.json", readable);
	ASSERT_TRUE(readable);
	const std::string all = describe(findings);
	for (const SExpected& want : expected)
	{
		bool found = false;
		// Path, severity and text must agree in one and the same finding. Behavior 2 of node 7,
		// for instance, has an error at Camera and a warning at PathToFollow, and neither may
		// stand in for the other.
		for (const CSceneChecker::SFinding& finding : findings)
			found = found || (finding.Path == want.Path && finding.Severity == want.Severity &&
								 finding.Message.find(want.Text) != std::string::npos);
		EXPECT_TRUE(found) << want.Path << ": " << want.Text << "\nfound:\n" << all;
	}
	// Nothing beyond them: the commented-out call, the defined handler and the reached scene are fine.
	EXPECT_EQ(findings.size(), sizeof(expected) / sizeof(expected[0])) << all;
	// A search through the text of the whole list, so these names may not turn up in any path or
	// message.
	EXPECT_EQ(all.find("pmbCommentedOut"), std::string::npos);
	EXPECT_EQ(all.find("Credits"), std::string::npos);
	// The node each is in is named, with its id.
	EXPECT_NE(all.find("/scenes/0/nodes/8/behaviors/1 (node \"Logic\", id 14): Timer"), std::string::npos) << all;
	// The rows marked E: eight for names and ids, five for files and three for scripts. A row
	// added to the table changes this number, and the one in the JSON test below, if it is an
	// error.
	EXPECT_EQ(CSceneChecker::countErrors(findings), 16u);
}

TEST(SceneCheckerTest, TheDemoAndTheTutorialSceneHoldNothingToReport)
{
	for (const char* scene : { "/examples/demo/demo.json", "/examples/first-scene/first.json" })
	{
		bool readable = false;
		const std::vector<CSceneChecker::SFinding> findings = checkJson(std::string(PRISMORA_SOURCE_DIR) + scene, readable);
		// Checked apart from the findings, since an empty list from a file that was not read would
		// otherwise look like a pass. EXPECT lets the loop go on to the second scene.
		EXPECT_TRUE(readable) << scene;
		EXPECT_TRUE(findings.empty()) << scene << ":\n" << describe(findings);
	}
}

// A file that is read but does not compile still counts as readable; the compile error arrives as
// an ordinary finding. With 3 vertices the valid indices are 0 to 2, and the path points at the
// third index, which holds 999.
TEST(SceneCheckerTest, AMeshIndexPastItsVerticesIsACompileError)
{
	bool readable = false;
	const std::vector<CSceneChecker::SFinding> findings =
		checkJson(std::string(PRISMORA_FIXTURES_DIR) + "/check/bad-index.json", readable);
	ASSERT_TRUE(readable);
	ASSERT_EQ(findings.size(), 1u) << describe(findings);
	EXPECT_EQ(findings[0].Severity, CSceneChecker::SEVERITY_ERROR);
	EXPECT_EQ(findings[0].Path, "/nodes/0/properties/OwnMesh/buffers/0/indices/2");
	EXPECT_EQ(findings[0].Message, "index 999 is past the buffer's 3 vertices");
}

// Parses the checker's JSON text back and holds it against the list it was made from, using the
// same fixture as the first test.
TEST(SceneCheckerTest, TheJsonViewCountsAndNamesEachFinding)
{
	bool readable = false;
	const std::vector<CSceneChecker::SFinding> findings =
		checkJson(std::string(PRISMORA_FIXTURES_DIR) + "/check/broken.json", readable);
	const SceneJson json = SceneJson::parse(CSceneChecker::toJson(findings));
	EXPECT_EQ(json["errors"], 16);
	// With the 24 findings the first test expects, this is 24 - 16 = 8 warnings.
	EXPECT_EQ(json["warnings"], findings.size() - 16);
	ASSERT_EQ(json["findings"].size(), findings.size());
	bool sawNode = false;
	for (const SceneJson& finding : json["findings"])
	{
		EXPECT_TRUE(finding["severity"] == "error" || finding["severity"] == "warning");
		EXPECT_TRUE(finding["path"].is_string());
		// The node key is optional in a finding, so its presence is tested before it is read.
		if (finding.contains("node") && finding["node"] == "Logic")
			sawNode = finding["id"] == 14;
	}
	EXPECT_TRUE(sawNode);
}

TEST(ScriptScanTest, TellsCallsDefinitionsAndLiteralNamesFromTheRest)
{
	CScriptScan scan;
	scan.scan("// pmbInComment(1)\n"
			  "/* pmbInBlock(2)\n */ var s = \"pmbInString(3)\";\n"
			  "function onKey(k) { pmbSetPrismoraVariable('last', k); }\n"
			  "var onFrame = function() {};\nvar onUp = (k) => k;\nvar onDown = k => k;\n"
			  "thing.pmbMember(4);\n"
			  "pmbRegisterKeyDownEvent(\"onKey\");\n"
			  "pmbSwitchToScene(\"Two\");\npmbSwitchToScene(name);\n"
			  "var v = pmbGetPrismoraVariable(\"count\");\n");
	std::vector<std::string> calls;
	// Name and line are joined so that one comparison checks both, along with the order of the
	// calls.
	for (const CScriptScan::SUse& use : scan.getNativeCalls())
		calls.push_back(use.Name + ":" + std::to_string(use.Line));
	const std::vector<std::string> expectedCalls = { "pmbSetPrismoraVariable:4", "pmbRegisterKeyDownEvent:9",
		"pmbSwitchToScene:10", "pmbSwitchToScene:11", "pmbGetPrismoraVariable:12" };
	EXPECT_EQ(calls, expectedCalls);
	// Four ways to define a function: a declaration, a function expression, and arrow functions
	// with and without parentheses.
	for (const char* name : { "onKey", "onFrame", "onUp", "onDown" })
		EXPECT_TRUE(scan.defines(name)) << name;
	// A variable holding a string is no definition a handler could be found by.
	EXPECT_FALSE(scan.defines("s"));
	ASSERT_EQ(scan.getHandlers().size(), 1u);
	EXPECT_EQ(scan.getHandlers()[0].Name, "onKey");
	// Of the two switches only the one with a literal has a name to record. The other,
	// pmbSwitchToScene(name), shows up as the flag checked below.
	ASSERT_EQ(scan.getSceneSwitches().size(), 1u);
	EXPECT_EQ(scan.getSceneSwitches()[0].Name, "Two");
	EXPECT_TRUE(scan.switchesToComputedScenes());
	ASSERT_EQ(scan.getVariableReads().size(), 1u);
	EXPECT_EQ(scan.getVariableReads()[0].Name, "count");
	// The variable's name is the first argument, here in single quotes; the value k is not
	// recorded as a name.
	ASSERT_EQ(scan.getVariableWrites().size(), 1u);
	EXPECT_EQ(scan.getVariableWrites()[0].Name, "last");
	// Both variable calls name their variable with a literal. That the value written, k, is
	// computed does not set this flag.
	EXPECT_FALSE(scan.namesComputedVariables());
}
