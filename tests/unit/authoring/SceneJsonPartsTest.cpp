// Parts and directives of the text scene format: a node list includes a part file (relative to the file
// that names it, nested parts relative to theirs), compile takes a part as a document, the "import"
// directive calls the importer set on the context, and the library writes a node subtree as a part.
#include "TestSupport.h"

#include "authoring/CSceneJsonDocument.h"
#include "authoring/CSceneJsonNodes.h"
#include "authoring/ISceneImporter.h"
#include "document/CVexelDocument.h"
#include "document/CVexelScene.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

//! Adds one dummy node named after the model and one embedded texture; fails for names with "broken".
class CFakeImporter : public ISceneImporter
{
public:
	bool importModel(const io::path& modelFile, scene::ISceneNode* parent, std::vector<SVexelEmbeddedFile>& embeddedFiles,
		core::stringc& error) override
	{
		Files.push_back(modelFile.c_str());
		if (core::stringc(modelFile).find("broken") >= 0)
		{
			error = "the model has no meshes";
			return false;
		}
		scene::ISceneNode* node = new CVexelDummyTransformationSceneNode(parent, parent->getSceneManager(), 77);
		node->setName(modelFile);
		node->drop();
		SVexelEmbeddedFile file = { 1, "model.png", std::vector<u8>(10, 7) };
		embeddedFiles.push_back(file);
		return true;
	}
	std::vector<std::string> Files;
};

class SceneJsonPartsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-parts-XXXXXX").string();
		ASSERT_TRUE(mkdtemp(&pattern[0]));
		Root = pattern + "/";
		std::filesystem::create_directories(Root + "parts/more");
	}
	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(Root, ignored);
		Device->drop();
	}
	void write(const std::string& name, const std::string& text) const
	{
		FILE* file = fopen((Root + name).c_str(), "wb");
		ASSERT_TRUE(file);
		fwrite(text.data(), 1, text.size(), file);
		fclose(file);
	}
	//! Compiles JSON text (as if read from Root) and loads the result; 0 after an error.
	CVexelDocument* compile(const std::string& text, CSceneJsonContext& context) const
	{
		SceneJson json;
		std::vector<u8> bytes;
		if (!CSceneJsonDocument::parse(text, "scene.json", json, context) || !CSceneJsonDocument::compile(json, bytes, context))
			return 0;
		CVexelDocument* document = new CVexelDocument(Device, 0);
		io::IReadFile* file = test::createReadFile(Device, bytes);
		EXPECT_EQ(document->load(file), VEXEL_LOAD_OK);
		file->drop();
		return document;
	}
	static std::vector<std::string> nodeNames(const CVexelDocument* document)
	{
		std::vector<std::string> names;
		const core::list<scene::ISceneNode*>& children =
			document->getScene(0)->getSceneManager()->getRootSceneNode()->getChildren();
		for (scene::ISceneNode* node : children)
			names.push_back(node->getName());
		return names;
	}

	IrrlichtDevice* Device;
	std::string Root;
};

TEST_F(SceneJsonPartsTest, IncludedPartsAreMergedWhereTheyStand)
{
	write("parts/walls.json", "{\"nodes\": [{\"type\": \"fdyt\", \"name\": \"wall\"}, {\"include\": \"more/door.json\"}]}");
	write("parts/more/door.json", "{\"nodes\": [{\"type\": \"fdyt\", \"name\": \"door\"}]}");
	CSceneJsonContext context(Device, Root);
	CVexelDocument* document = compile("{\"scenes\": [{\"nodes\": [{\"type\": \"fdyt\", \"name\": \"first\"},"
		" {\"include\": \"parts/walls.json\"}, {\"type\": \"fdyt\", \"name\": \"last\"}]}]}", context);
	ASSERT_TRUE(document) << context.getReport();
	EXPECT_EQ(nodeNames(document), (std::vector<std::string>{ "first", "wall", "door", "last" }));
	document->drop();
}

TEST_F(SceneJsonPartsTest, TheContextListsEveryFileTheCompileRead)
{
	// What watch recompiles on: the parts at every depth, the script file, side files and models, and
	// a file that was named but could not be read (it may be made next).
	write("parts/walls.json", "{\"nodes\": [{\"include\": \"more/door.json\"}]}");
	write("parts/more/door.json", "{\"nodes\": [{\"type\": \"fdyt\", \"name\": \"door\"}]}");
	write("game.js", "var a = 1;");
	CFakeImporter importer;
	CSceneJsonContext context(Device, Root);
	context.setImporter(&importer);
	CVexelDocument* document = compile("{\"script\": {\"file\": \"game.js\"}, \"scenes\": [{\"nodes\": ["
		"{\"include\": \"parts/walls.json\"}, {\"import\": \"models/level.obj\"}]}]}", context);
	ASSERT_TRUE(document) << context.getReport();
	document->drop();
	const std::vector<std::string>& files = context.getFilesRead();
	for (const std::string& name : { "parts/walls.json", "parts/more/door.json", "game.js", "models/level.obj" })
		EXPECT_NE(std::find(files.begin(), files.end(), Root + name), files.end()) << name;

	CSceneJsonContext missing(Device, Root);
	EXPECT_FALSE(compile("{\"scenes\": [{\"nodes\": [{\"include\": \"parts/none.json\"}]}]}", missing));
	EXPECT_EQ(missing.getFilesRead(), std::vector<std::string>{ Root + "parts/none.json" });
}

TEST_F(SceneJsonPartsTest, APartCompilesAsADocumentOfOneScene)
{
	CSceneJsonContext context(Device, Root);
	CVexelDocument* document = compile("{\"nodes\": [{\"type\": \"fdyt\", \"name\": \"alone\"}]}", context);
	ASSERT_TRUE(document) << context.getReport();
	ASSERT_EQ(document->getSceneCount(), 1u);
	EXPECT_EQ(document->getStartSceneIndex(), 0);
	EXPECT_EQ(nodeNames(document), (std::vector<std::string>{ "alone" }));
	document->drop();
}

TEST_F(SceneJsonPartsTest, AnErrorInAPartNamesThePartAndThePath)
{
	write("parts/bad.json", "{\"nodes\": [{\"type\": \"fdyt\", \"name\": 4}]}");
	CSceneJsonContext context(Device, Root);
	EXPECT_FALSE(compile("{\"scenes\": [{\"nodes\": [{\"include\": \"parts/bad.json\"}]}]}", context));
	EXPECT_NE(context.getReport().find("/scenes/0/nodes/0(" + Root + "parts/bad.json)/nodes/0/name"), std::string::npos)
		<< context.getReport();
}

TEST_F(SceneJsonPartsTest, ImportCallsTheImporterWithThePathBesideTheJson)
{
	CFakeImporter importer;
	CSceneJsonContext context(Device, Root);
	context.setImporter(&importer);
	CVexelDocument* document = compile("{\"scenes\": [{\"nodes\": [{\"import\": \"models/level.obj\"}]}]}", context);
	ASSERT_TRUE(document) << context.getReport();
	EXPECT_EQ(importer.Files, (std::vector<std::string>{ Root + "models/level.obj" }));
	EXPECT_EQ(nodeNames(document), (std::vector<std::string>{ Root + "models/level.obj" }));
	ASSERT_EQ(context.getEmbeddedFiles().size(), 1u);
	EXPECT_EQ(std::string(context.getEmbeddedFiles()[0].Name.c_str()), "model.png");
	document->drop();

	CSceneJsonContext failing(Device, Root);
	failing.setImporter(&importer);
	EXPECT_FALSE(compile("{\"scenes\": [{\"nodes\": [{\"import\": \"broken.obj\"}]}]}", failing));
	EXPECT_NE(failing.getReport().find("/scenes/0/nodes/0/import: cannot import \"" + Root + "broken.obj\": the model has no meshes"),
		std::string::npos) << failing.getReport();
	EXPECT_EQ(failing.getFault(), CSceneJsonContext::FAULT_UNREADABLE);
}

TEST_F(SceneJsonPartsTest, ANodeSubtreeWrittenAsAPartCompilesBack)
{
	scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
	scene::ISceneNode* outer = new CVexelDummyTransformationSceneNode(manager->getRootSceneNode(), manager, 11);
	outer->setName("outer");
	scene::ISceneNode* inner = new CVexelDummyTransformationSceneNode(outer, manager, 12);
	inner->setName("inner");
	inner->drop();
	CSceneJsonContext context(Device, Root);
	const SceneJson part = CSceneJsonDocument::nodeToPart(outer, std::vector<SVexelEmbeddedFile>(), context);
	outer->drop();
	manager->drop();
	CVexelDocument* document = compile(part.dump(), context);
	ASSERT_TRUE(document) << context.getReport();
	EXPECT_EQ(nodeNames(document), (std::vector<std::string>{ "outer" }));
	scene::ISceneNode* read = document->getScene(0)->getSceneManager()->getSceneNodeFromId(12);
	ASSERT_TRUE(read);
	EXPECT_STREQ(read->getName(), "inner");
	document->drop();
}

TEST_F(SceneJsonPartsTest, SyntaxErrorsSayLineAndColumn)
{
	CSceneJsonContext context(Device, Root);
	SceneJson json;
	EXPECT_FALSE(CSceneJsonDocument::parse("{\n  \"scenes\": [\n    {\"name\": \"a\",, }\n  ]\n}", "level.json", json, context));
	EXPECT_NE(context.getReport().find("level.json:3:18"), std::string::npos) << context.getReport();
	EXPECT_EQ(context.getFault(), CSceneJsonContext::FAULT_INVALID);
}

// Nesting is bounded before anything walks the value: a million brackets (2 MB of text) made the compiler
// overflow its stack while quoting the value in its message. The limit is one of levels, not of text.
TEST_F(SceneJsonPartsTest, NestingDeeperThanTheLimitIsRefusedWithItsPlace)
{
	const size_t limit = CSceneJsonDocument::MAX_NESTING;
	// {"scenes": [[[...]]]} nests one level for the object and one for each bracket.
	const auto nested = [](size_t brackets) {
		return "{\"scenes\": " + std::string(brackets, '[') + std::string(brackets, ']') + "}";
	};
	// The bracket that goes one level too deep: the object's, then "scenes": from column 12 on.
	const std::string place = "level.json:1:" + std::to_string(12 + limit - 1);
	const struct
	{
		const char* Name;
		std::string Text;
		//! Part of the report, or 0 when the text parses.
		const char* ParseReport;
		//! Part of the compile report when the text parses.
		const char* CompileReport;
	} cases[] = {
		{ "a million levels", nested(1000000), "nested deeper than", 0 },
		{ "one level past the limit", nested(limit), "nested deeper than", 0 },
		{ "at the limit", nested(limit - 1), 0, "is of the wrong type: expected an object" },
		{ "brackets inside a string", "{\"script\": \"" + std::string(100000, '[') + "\", \"scenes\": 3}", 0,
			"expected an array of scenes" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CSceneJsonContext context(Device, Root);
		SceneJson json;
		const bool parsed = CSceneJsonDocument::parse(c.Text, "level.json", json, context);
		ASSERT_EQ(parsed, c.ParseReport == 0) << context.getReport();
		if (!parsed)
		{
			EXPECT_NE(context.getReport().find(c.ParseReport), std::string::npos) << context.getReport();
			EXPECT_NE(context.getReport().find(place), std::string::npos) << context.getReport();
			EXPECT_EQ(context.getFault(), CSceneJsonContext::FAULT_INVALID);
			continue;
		}
		std::vector<u8> bytes;
		EXPECT_FALSE(CSceneJsonDocument::compile(json, bytes, context));
		EXPECT_NE(context.getReport().find(c.CompileReport), std::string::npos) << context.getReport();
	}
}

} // namespace

namespace
{

//! The target id of the first action in the list of the first behavior of the named node, as the text
//! format shows it.
s32 firstTarget(IrrlichtDevice* device, const CVexelDocument* document, const char* nodeName)
{
	scene::ISceneNode* node = document->getScene(0)->getSceneManager()->getSceneNodeFromName(nodeName);
	if (!node)
		return -99;
	CSceneJsonContext context(device, "");
	const SceneJson behaviors = CSceneJsonNodes::behaviorsToJson(node, context, "");
	if (!behaviors.is_array() || behaviors.empty())
		return -98;
	const SceneJson& action = behaviors[0]["Action"][0];
	return action.contains("Change which SceneNode (id)") ? action["Change which SceneNode (id)"].get<s32>() : -97;
}

} // namespace

// A scene written by hand names the nodes its actions change; the name finds the node's id wherever the node
// stands in the scene, before or after the node whose list names it. A node without an id cannot be named.
TEST_F(SceneJsonPartsTest, ActionsFindTheNodesTheyNameByNameAnywhereInTheScene)
{
	CSceneJsonContext context(Device, Root);
	CVexelDocument* document = compile("{\"scenes\": [{\"nodes\": ["
		"{\"type\": \"fdyt\", \"name\": \"early\", \"behaviors\": [{\"type\": \"OnKeyPress\", \"Key\": \"C\", \"Action\": ["
		" {\"type\": \"MakeSceneNodeInvisible\", \"Change which SceneNode\": \"Target\"}]}]},"
		"{\"type\": \"fdyt\", \"name\": \"nameless\", \"behaviors\": [{\"type\": \"OnKeyPress\", \"Key\": \"D\", \"Action\": ["
		" {\"type\": \"MakeSceneNodeInvisible\", \"Change which SceneNode\": \"No id\"}]}]},"
		"{\"type\": \"fdyt\", \"id\": 31, \"name\": \"Target\"},"
		"{\"type\": \"fdyt\", \"name\": \"No id\"},"
		"{\"type\": \"fdyt\", \"name\": \"late\", \"behaviors\": [{\"type\": \"OnKeyPress\", \"Key\": \"E\", \"Action\": ["
		" {\"type\": \"MakeSceneNodeInvisible\", \"Change which SceneNode\": \"Target\"}]}]}]}]}", context);
	ASSERT_TRUE(document) << context.getReport();
	EXPECT_EQ(31, firstTarget(Device, document, "early"));
	EXPECT_EQ(31, firstTarget(Device, document, "late"));
	EXPECT_EQ(-1, firstTarget(Device, document, "nameless"));
	document->drop();
}
