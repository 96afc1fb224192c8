/*
 * Builds documents in memory, has CDocumentOverview read them, and checks the structure it fills
 * along with the text and JSON views made from it. Most tests start from the bytes of
 * twoSceneDocument() and check, wrap, cut or overwrite them; one writes its chunks by hand to hold
 * things the reader does not know. list() turns bytes into an SDocumentOverview, and toText and
 * toJson need nothing but that result. The fixture's device lives from SetUp to TearDown, so
 * whatever a test makes with it must be dropped before the test ends.
 */
#include "TestSupport.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionHandler.h"
#include "actions/CPMActionIf.h"
#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "authoring/CDocumentOverview.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelBillboardSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using json = nlohmann::json;

namespace
{

// Each test gets its own fixture object, and with it a fresh device, so no scene or file carries
// over from one test to the next.
class DocumentOverviewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
	}
	void TearDown() override { Device->drop(); }

	//! Two 3D scenes: "Level" with a door (a click trigger whose list moves it and, if "score" is 3,
	//! adds to "bonus" in a nested list) and a camera under it (a timer that hides the door); "Outside",
	//! the start scene, with a turning sign. A texture and a sound are embedded; the script has two lines.
	std::vector<u8> twoSceneDocument()
	{
		CVexelDocument* document = new CVexelDocument(Device, 0);
		document->getSettings().Title = "Overview test";
		// 17 characters, a line break and 16 more make the 34 bytes the text view reports. Only
		// the part before the break may appear as the first line.
		document->setScript("// the first line\nprint('second');");

		scene::ISceneManager* level = Device->getSceneManager()->createNewSceneManager(false);
		setBackgroundColor(level, video::SColor(0xFF112233));
		scene::IMesh* cube = level->getGeometryCreator()->createCubeMesh(core::vector3df(2, 2, 2));
		// Id 10 ties the parts together: the timer's action names the door by it, and the tests
		// look for it in the views.
		CVexelMeshSceneNode* door =
			new CVexelMeshSceneNode(0, level->getRootSceneNode(), level, 10, core::vector3df(1, 2, 3));
		door->setName("Door");
		door->setOwnMesh(cube);
		cube->drop();

		// Lists, actions and behaviors are built from the inside out with one pattern: create,
		// hand to the owner, drop. The drop must come after the handover, because until then the
		// local reference is the only one.
		CPMActionHandler* clickList = new CPMActionHandler(0, 0);
		CPMActionChangeSceneNodePosition* move = new CPMActionChangeSceneNodePosition();
		move->PositionType = CPMActionChangeSceneNodePosition::EPT_MOVE_BY_VECTOR;
		move->Target.UseCurrentNode = true;
		move->Vector = core::vector3df(0, 5, 0);
		clickList->addAction(move);
		move->drop();
		// The condition holds a list of its own, which gives the document an action two levels
		// deep. The views must descend into it to reach "bonus".
		CPMActionIf* condition = new CPMActionIf();
		condition->VariableName = "score";
		condition->Value = "3";
		CPMActionHandler* nested = new CPMActionHandler(0, 0);
		CPMActionSetOrChangeAVariable* bonus = new CPMActionSetOrChangeAVariable();
		bonus->VariableName = "bonus";
		bonus->Operation = CPMActionSetOrChangeAVariable::OP_ADD;
		bonus->Value = "10";
		nested->addAction(bonus);
		bonus->drop();
		condition->setList(nested);
		nested->drop();
		clickList->addAction(condition);
		condition->drop();
		CVexelAnimatorOnClick* click = new CVexelAnimatorOnClick(level);
		click->setAction(clickList);
		clickList->drop();
		door->addAnimator(click);
		click->drop();

		// The door is passed as the parent, so the camera becomes its child and not a second node
		// at the root of the scene. The parent holds its own reference, so the camera outlives the
		// drop below.
		CVexelCameraSceneNode* eye = new CVexelCameraSceneNode(door, level, 11, core::vector3df(0, 1, 0));
		eye->setName("Eye");
		CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(level);
		timer->setIntervalMS(250);
		CPMActionHandler* timerList = new CPMActionHandler(0, 0);
		CPMActionMakeSceneNodeInvisible* hide = new CPMActionMakeSceneNodeInvisible();
		// Refers to the door by id, unlike the move action, which uses the current node. The text
		// view is expected to show the name "Door" for this id.
		hide->Target.NodeId = 10;
		timerList->addAction(hide);
		hide->drop();
		timer->setAction(timerList);
		timerList->drop();
		eye->addAnimator(timer);
		timer->drop();
		eye->drop();
		door->drop();

		scene::ISceneManager* outside = Device->getSceneManager()->createNewSceneManager(false);
		CVexelBillboardSceneNode* sign = new CVexelBillboardSceneNode(outside->getRootSceneNode(), outside, 20,
			core::vector3df(-4, 0, 8), core::dimension2df(3, 2), video::SColor(0xFFFFFFFF), video::SColor(0xFFFFFFFF));
		sign->setName("Sign");
		// 0.5 is exact in binary, so the JSON test can compare it with == after the trip through
		// the file.
		CVexelAnimatorRotation* turn = new CVexelAnimatorRotation(0, core::vector3df(0, 0.5f, 0));
		sign->addAnimator(turn);
		turn->drop();
		sign->drop();

		const c8* names[] = { "Level", "Outside" };
		scene::ISceneManager* managers[] = { level, outside };
		// The loop order sets the scene indices: "Level" becomes 0 and "Outside" 1. Each manager
		// is dropped as soon as its scene has been built, so the scene must hold a reference of
		// its own.
		for (u32 i = 0; i < 2; ++i)
		{
			CVexel3DScene* scene = new CVexel3DScene(managers[i]);
			managers[i]->drop();
			scene->setName(names[i]);
			document->addScene(scene);
			scene->drop();
		}
		// Starting with the second scene tells a start index that was really read from a default
		// of 0.
		document->setStartSceneIndex(1);
		// The sound comes last, so its 300 bytes end the file.
		// TruncatedDocumentSaysWhereReadingStopped counts back from the end and relies on this
		// order.
		const std::vector<SVexelEmbeddedFile> files = {
			{ VEXEL_EMBEDDED_TEXTURE, "#wall", test::bmpBytes(2, 2, 9) },
			{ VEXEL_EMBEDDED_SOUND, "beep.wav", std::vector<u8>(300, 7) },
		};
		// The order is that of a file on disk: header, document, embedded files. The document must
		// stay alive until this returns, as the callback writes from it.
		std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.writeHeader();
			document->writeDocument(&w);
			CVexelDocument::writeEmbeddedFiles(&w, files);
		});
		document->drop();
		return bytes;
	}

	// Gives back an overview for any input, even for no bytes at all. What went wrong is found in
	// its Problems, so callers check those and hasDocument() before they index into Scenes.
	SDocumentOverview list(const std::vector<u8>& bytes)
	{
		SDocumentOverview overview;
		io::IReadFile* file = test::createReadFile(Device, bytes, "listed.vxl");
		CDocumentOverview::read(Device, file, overview);
		file->drop();
		return overview;
	}

	IrrlichtDevice* Device = 0;
};

//! The lines of a text, and how far the first one holding a piece is indented (-1 when none does).
s32 indentOf(const std::string& text, const std::string& piece)
{
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		// The last line may lack a line break. It then ends at the end of the text, and the next
		// start lies past it, which ends the loop.
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		if (line.find(piece) != std::string::npos)
			return static_cast<s32>(line.find_first_not_of(' '));
		start = end + 1;
	}
	// -1 is less than any real indent, so comparing two results means something only when both
	// pieces are in the text.
	return -1;
}

//! Where a text first appears in bytes (the end when it does not).
size_t offsetOf(const std::vector<u8>& bytes, const std::string& text)
{
	// This is the offset of the text's first byte. For a missing text it equals bytes.size(), so
	// adding to it would lead past the end.
	return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin();
}

// Returns the first field of that name, or null. The pointer leads into the given vector and is
// valid only as long as the overview that owns it.
const SListedField* findField(const std::vector<SListedField>& fields, const std::string& name)
{
	for (const SListedField& field : fields)
		if (field.Name == name)
			return &field;
	return 0;
}

//! Nodes, behaviors and actions of a JSON view, counted from its trees.
struct SJsonCounts
{
	// The totals add up over calls and are not reset, so one object can walk all scenes of a view.
	// node() leads to behaviors(), then to lists(), which calls itself for the lists inside an
	// action.
	u32 Nodes = 0, Behaviors = 0, Actions = 0;

	void lists(const json& lists)
	{
		// The json values are const, and operator[] on a const object requires the key to exist.
		// So each action must carry "lists", and each node "behaviors" and "children", even when
		// they are empty.
		for (const json& list : lists)
			for (const json& action : list["actions"])
			{
				++Actions;
				// The parameter hides the method of the same name, hence this->.
				this->lists(action["lists"]);
			}
	}
	void behaviors(const json& behaviors)
	{
		for (const json& behavior : behaviors)
		{
			++Behaviors;
			lists(behavior["lists"]);
		}
	}
	void node(const json& node)
	{
		++Nodes;
		behaviors(node["behaviors"]);
		for (const json& child : node["children"])
			this->node(child);
	}
};

TEST_F(DocumentOverviewTest, ListsEverySceneNodeBehaviorAndAction)
{
	const SDocumentOverview in = list(twoSceneDocument());
	ASSERT_TRUE(in.hasDocument());
	// The streamed message is evaluated only when the check fails, and then Problems has a first
	// entry to print.
	EXPECT_TRUE(in.Problems.empty()) << in.Problems[0];
	EXPECT_TRUE(in.Skipped.empty());
	EXPECT_EQ(GAME_FILE_DOCUMENT, in.FileKind);
	ASSERT_EQ(2u, in.Scenes.size());
	EXPECT_EQ("Level", in.Scenes[0].Name);
	EXPECT_FALSE(in.Scenes[0].Start);
	EXPECT_EQ(0xFF112233u, in.Scenes[0].Background.color);
	EXPECT_EQ("Outside", in.Scenes[1].Name);
	EXPECT_TRUE(in.Scenes[1].Start);

	// The scene has one node at the top level; the camera must appear under the door and not
	// beside it.
	ASSERT_EQ(1u, in.Scenes[0].Nodes.size());
	const SListedNode& door = in.Scenes[0].Nodes[0];
	EXPECT_EQ("fmsh", door.TypeCode);
	EXPECT_EQ("Door", door.Name);
	EXPECT_EQ(10, door.Id);
	EXPECT_EQ(core::vector3df(1, 2, 3), door.Position);
	ASSERT_EQ(1u, door.Behaviors.size());
	EXPECT_EQ(107, door.Behaviors[0].Type);
	EXPECT_EQ("CVexelAnimatorOnClick", door.Behaviors[0].ClassName);
	ASSERT_EQ(1u, door.Behaviors[0].Lists.size());
	const SListedList& clicked = door.Behaviors[0].Lists[0];
	EXPECT_EQ("Action", clicked.Name);
	ASSERT_EQ(2u, clicked.Actions.size());
	EXPECT_EQ(1, clicked.Actions[0].Type);
	// The structure holds the bare numbers "0, 5, 0"; the parentheses around them are added by the
	// text view.
	const SListedField* vector = findField(clicked.Actions[0].Fields, "Vector");
	ASSERT_TRUE(vector);
	EXPECT_EQ("0, 5, 0", vector->Value);
	const SListedAction& condition = clicked.Actions[1];
	EXPECT_EQ("CPMActionIf", condition.ClassName);
	ASSERT_EQ(1u, condition.Lists.size());
	ASSERT_EQ(1u, condition.Lists[0].Actions.size());
	const SListedField* variable = findField(condition.Lists[0].Actions[0].Fields, "VariableName");
	ASSERT_TRUE(variable);
	EXPECT_EQ("bonus", variable->Value);
	ASSERT_EQ(1u, door.Children.size());
	EXPECT_EQ("fcam", door.Children[0].TypeCode);
	EXPECT_EQ(11, door.Children[0].Id);

	EXPECT_EQ(2u, in.Counts.Scenes);
	// The nodes are door, camera and sign, with one behavior each. The 4 actions are the move, the
	// condition, the nested addition to "bonus" and the timer's hide, so nested actions count as
	// well.
	EXPECT_EQ(3u, in.Counts.Nodes);
	EXPECT_EQ(3u, in.Counts.Behaviors);
	EXPECT_EQ(4u, in.Counts.Actions);
	ASSERT_EQ(2u, in.EmbeddedFiles.size());
	EXPECT_EQ("#wall", in.EmbeddedFiles[0].Name);
	EXPECT_EQ(static_cast<s64>(test::bmpBytes(2, 2, 9).size()), in.EmbeddedFiles[0].Size);
	EXPECT_EQ(300, in.EmbeddedFiles[1].Size);
	EXPECT_TRUE(in.EmbeddedFiles[1].Complete);
	EXPECT_EQ("// the first line", in.ScriptFirstLine);

	const std::string text = CDocumentOverview::toText(in);
	// Each piece is searched for on its own, so this pins the wording but not the order. The
	// indent checks further down cover the nesting.
	for (const char* piece : { "bare document", "title: \"Overview test\"", "scenes: 2, start scene 1",
			 "scene 0 \"Level\": 3D, background 0xFF112233", "scene 1 \"Outside\"", "(start scene)",
			 "fmsh \"Door\" id 10 at (1, 2, 3)", "fcam \"Eye\" id 11 at (0, 1, 0)", "fbll \"Sign\" id 20 at (-4, 0, 8)",
			 "behavior 107 CVexelAnimatorOnClick: BoundingBoxTestOnly=false, NoClickWhenOccluded=true",
			 "behavior 111 CVexelAnimatorTimer: IntervalMS=250", "behavior 100 CVexelAnimatorRotation: Rotation=(0, 0.5, 0)",
			 "action 1 CPMActionChangeSceneNodePosition", "Vector=(0, 5, 0)", "action 17 CPMActionIf",
			 "VariableName=\"score\"", "action 16 CPMActionSetOrChangeAVariable", "VariableName=\"bonus\"",
			 "action 0 CPMActionMakeSceneNodeInvisible", "Change which SceneNode=\"Door\"", "texture \"#wall\": ",
			 "sound \"beep.wav\": 300 bytes", "script: 34 bytes, first line \"// the first line\"",
			 "totals: 2 scenes, 3 nodes, 3 behaviors, 4 actions, 2 embedded files", "read completely" })
		EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
	// The line break right after "bytes" shows that nothing follows the size, such as the note
	// added to a file that was cut off.
	EXPECT_NE(std::string::npos,
		text.find("texture \"#wall\": " + std::to_string(test::bmpBytes(2, 2, 9).size()) + " bytes\n"));
	// Nested lists sit under their action, deeper than it.
	EXPECT_LT(indentOf(text, "fmsh \"Door\""), indentOf(text, "behavior 107"));
	EXPECT_LT(indentOf(text, "behavior 107"), indentOf(text, "action 17"));
	EXPECT_LT(indentOf(text, "action 17"), indentOf(text, "action 16"));
	EXPECT_LT(indentOf(text, "fmsh \"Door\""), indentOf(text, "fcam \"Eye\""));
}

TEST_F(DocumentOverviewTest, JsonCarriesTheSameContent)
{
	const SDocumentOverview in = list(twoSceneDocument());
	// With exceptions switched off, a text that is not valid JSON gives a discarded value instead
	// of a throw, and the next check reports it.
	const json view = json::parse(CDocumentOverview::toJson(in), nullptr, false);
	ASSERT_FALSE(view.is_discarded());
	EXPECT_TRUE(view["complete"].get<bool>());
	// A bare document has no settings record, so the key is present but null.
	EXPECT_TRUE(view["settingsRecord"].is_null());
	ASSERT_EQ(2u, view["scenes"].size());
	EXPECT_EQ(in.Counts.Scenes, view["counts"]["scenes"].get<u32>());
	SJsonCounts counted;
	for (const json& scene : view["scenes"])
	{
		// Behaviors of a scene's root stand outside the node trees, so a walk over the nodes alone
		// would miss them.
		counted.behaviors(scene["rootBehaviors"]);
		for (const json& node : scene["nodes"])
			counted.node(node);
	}
	// The same totals come from three places: the reader's counts, a walk through the JSON trees,
	// and the counts the JSON states. A node or action left out of the trees would make them
	// differ.
	EXPECT_EQ(in.Counts.Nodes, counted.Nodes);
	EXPECT_EQ(in.Counts.Behaviors, counted.Behaviors);
	EXPECT_EQ(in.Counts.Actions, counted.Actions);
	EXPECT_EQ(in.Counts.Nodes, view["counts"]["nodes"].get<u32>());
	EXPECT_EQ(in.Counts.Actions, view["counts"]["actions"].get<u32>());
	EXPECT_EQ(2u, view["embeddedFiles"].size());

	const json& door = view["scenes"][0]["nodes"][0];
	EXPECT_EQ("fmsh", door["type"]);
	// Vectors are arrays of numbers in JSON, where the overview structure holds a field such as
	// "Vector" as text.
	EXPECT_EQ(json::array({ 1.0, 2.0, 3.0 }), door["position"]);
	const json& click = door["behaviors"][0];
	EXPECT_EQ(107, click["type"]);
	EXPECT_EQ(false, click["fields"]["BoundingBoxTestOnly"]);
	EXPECT_EQ(json::array({ 0.0, 5.0, 0.0 }), click["lists"][0]["actions"][0]["fields"]["Vector"]);
	EXPECT_EQ("bonus", click["lists"][0]["actions"][1]["lists"][0]["actions"][0]["fields"]["VariableName"]);
	EXPECT_EQ(250, door["children"][0]["behaviors"][0]["fields"]["IntervalMS"]);
	EXPECT_EQ(0.5, view["scenes"][1]["nodes"][0]["behaviors"][0]["fields"]["Rotation"][1]);
}

// The game is laid out as program bytes, document, then a settings record of fixed size at the
// very end. The record says where the document starts, here at byte 12, right after the program.
TEST_F(DocumentOverviewTest, PublishedGameShowsItsSettingsRecord)
{
	const std::vector<u8> document = twoSceneDocument();
	const std::vector<u8> program = { 0x7f, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8 };
	SPlayerSettings record;
	record.Valid = true;
	record.Width = 320;
	record.Height = 200;
	record.Fullscreen = true;
	record.LoadingText = "Wait a moment";
	record.LoadingColor = video::SColor(0xFF405060);
	record.DocumentOffset = static_cast<u32>(program.size());

	struct Case
	{
		const char* What;
		u32 Length;
		//! A problem the overview names; empty for none.
		const char* Problem;
	};
	// In the second case the record claims 400 bytes more than the document has, which reaches
	// past the record's own start. That must be named as a problem, yet both scenes must still be
	// read, because the checks after it are the same for both cases.
	const Case cases[] = {
		{ "whole", static_cast<u32>(document.size()), "" },
		{ "length past the record", static_cast<u32>(document.size()) + 400, "past the record's start" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		record.DocumentLength = c.Length;
		std::vector<u8> game = program;
		game.insert(game.end(), document.begin(), document.end());
		// toBytes gets a bare pointer, so the buffer must have its full size before the call.
		std::vector<u8> tail(SPlayerSettings::RECORD_SIZE);
		record.toBytes(tail.data());
		game.insert(game.end(), tail.begin(), tail.end());

		const SDocumentOverview in = list(game);
		ASSERT_EQ(GAME_FILE_PUBLISHED, in.FileKind);
		ASSERT_TRUE(in.hasDocument());
		EXPECT_EQ(320, in.PlayerSettings.Width);
		EXPECT_EQ(2u, in.Scenes.size());
		const std::string text = CDocumentOverview::toText(in);
		for (const char* piece : { "published game:", "settings record: 320 x 200, full screen",
				 "loading screen: \"Wait a moment\" on 0xFF405060", "fmsh \"Door\" id 10" })
			EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
		const json view = json::parse(CDocumentOverview::toJson(in), nullptr, false);
		ASSERT_FALSE(view.is_discarded());
		EXPECT_EQ(200, view["settingsRecord"]["height"]);
		EXPECT_EQ(static_cast<u32>(program.size()), view["settingsRecord"]["documentOffset"].get<u32>());
		if (*c.Problem)
		{
			// The assertion comes first because the next line indexes into Problems.
			ASSERT_FALSE(in.Problems.empty());
			EXPECT_NE(std::string::npos, in.Problems[0].find(c.Problem)) << in.Problems[0];
		}
		else
			EXPECT_TRUE(in.Problems.empty());
	}
}

TEST_F(DocumentOverviewTest, TruncatedDocumentSaysWhereReadingStopped)
{
	const std::vector<u8> whole = twoSceneDocument();
	// The embedded files are the last chunk: the sound's 300 bytes end the file.
	struct Case
	{
		const char* What;
		size_t Cut;
		//! How the report ends: scenes read whole of those begun.
		const char* Loaded;
	};
	// The cuts move toward the end of the file. A scene counts as begun before it counts as
	// loaded: 20 bytes past the name "Outside" the first scene is whole and the second only begun,
	// hence 1 of 2. Cuts inside the sound come after both scenes, so these stay complete.
	const Case cases[] = {
		{ "in the settings", 40, "loaded 0 of 0 scenes" },
		{ "in the first scene", offsetOf(whole, "Door") + 20, "loaded 0 of 1 scenes" },
		{ "in the second scene", offsetOf(whole, "Outside") + 20, "loaded 1 of 2 scenes" },
		{ "in the sound's bytes", whole.size() - 100, "loaded 2 of 2 scenes" },
		{ "one byte short", whole.size() - 1, "loaded 2 of 2 scenes" },
	};
	// The byte offset is matched as any number, so a change to the document above does not break
	// the test.
	const std::regex where("at byte [0-9]+ runs past the end of the file; ");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		// Cut must not exceed the size of the whole. Both names are followed by the 300 bytes of
		// the sound, so adding 20 to their offsets stays inside.
		const SDocumentOverview in = list(std::vector<u8>(whole.begin(), whole.begin() + c.Cut));
		// A cut file still counts as having a document, even when no scene could be read.
		ASSERT_TRUE(in.hasDocument());
		ASSERT_FALSE(in.Problems.empty());
		EXPECT_TRUE(std::regex_search(in.Problems[0], where)) << in.Problems[0];
		EXPECT_NE(std::string::npos, in.Problems[0].find(c.Loaded)) << in.Problems[0];
		const std::string text = CDocumentOverview::toText(in);
		EXPECT_NE(std::string::npos, text.find("could not read all of it:\n  " + in.Problems[0])) << text;
		const json view = json::parse(CDocumentOverview::toJson(in), nullptr, false);
		ASSERT_FALSE(view.is_discarded());
		EXPECT_FALSE(view["complete"].get<bool>());
		EXPECT_EQ(in.Problems[0], view["problems"][0]);
	}
	// A cut in an embedded file leaves its record stating more bytes than there are.
	const SDocumentOverview cut = list(std::vector<u8>(whole.begin(), whole.end() - 100));
	ASSERT_EQ(2u, cut.EmbeddedFiles.size());
	// Only 200 of the sound's bytes are left, but the listing keeps the stated size of 300 and
	// marks the entry as incomplete.
	EXPECT_FALSE(cut.EmbeddedFiles[1].Complete);
	EXPECT_NE(std::string::npos, CDocumentOverview::toText(cut).find("\"beep.wav\": 300 bytes (cut off"));
}

TEST_F(DocumentOverviewTest, FilesWithoutAReadableDocument)
{
	std::vector<u8> newer = twoSceneDocument();
	// Byte 7 is the last digit of the format version, so '2' makes the file read as 0402.
	newer[7] = '2';
	std::vector<u8> noDocumentChunk = newer;
	// The version goes back to one the reader accepts, so that it gets as far as byte 12, where
	// the first chunk should begin. The 77 there means the reader finds no document chunk.
	noDocumentChunk[7] = '1';
	noDocumentChunk[12] = 77;
	// The file consists of the record alone, and the record points to byte 5000, past the end. The
	// file must still be recognized as a published game, only without a document.
	SPlayerSettings pastTheEnd;
	pastTheEnd.Valid = true;
	pastTheEnd.DocumentOffset = 5000;
	pastTheEnd.DocumentLength = 10;
	std::vector<u8> gameWithoutDocument(SPlayerSettings::RECORD_SIZE);
	pastTheEnd.toBytes(gameWithoutDocument.data());
	const std::string junk = "#!/bin/sh\necho this is no document\n";

	struct Case
	{
		const char* What;
		std::vector<u8> Bytes;
		E_GAME_FILE_KIND Kind;
		const char* Problem;
	};
	const Case cases[] = {
		{ "empty", {}, GAME_FILE_EMPTY, "the file is empty" },
		{ "text", std::vector<u8>(junk.begin(), junk.end()), GAME_FILE_OTHER, "neither a published game" },
		{ "newer version", newer, GAME_FILE_DOCUMENT, "format version 0402 is newer than this player reads" },
		{ "no document chunk", noDocumentChunk, GAME_FILE_DOCUMENT, "no document chunk at byte 12" },
		{ "record names bytes past the end", gameWithoutDocument, GAME_FILE_PUBLISHED, "no document within the file" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		const SDocumentOverview in = list(c.Bytes);
		EXPECT_EQ(c.Kind, in.FileKind);
		EXPECT_FALSE(in.hasDocument());
		ASSERT_FALSE(in.Problems.empty());
		// Looks at the last problem, which leaves room for others noted before the reader gave up.
		EXPECT_NE(std::string::npos, in.Problems.back().find(c.Problem)) << in.Problems.back();
		EXPECT_NE(std::string::npos, CDocumentOverview::toText(in).find("could not read it:")) << c.What;
		const json view = json::parse(CDocumentOverview::toJson(in), nullptr, false);
		ASSERT_FALSE(view.is_discarded());
		EXPECT_FALSE(view["complete"].get<bool>());
	}
}

TEST_F(DocumentOverviewTest, NamesWhatTheReaderSkips)
{
	// A scene whose root record holds a behavior of an unknown id and a child of an unknown type code
	// with a behavior, then a chunk the document does not know, and one after the embedded files.
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		// Writes the leading fields shared by the root record and the unknown node. The reader
		// takes them by position, so their order and types must match the format, or all that
		// follows is misread.
		auto header = [&](u32 type, const c8* name) {
			w.writeUInt(type);
			w.writeInt(-1);
			w.writeString(name);
			w.writeVector3(core::vector3df());
			w.writeVector3(core::vector3df());
			w.writeVector3(core::vector3df(1, 1, 1));
			w.writeBool(true);
			w.writeInt(1);
		};
		w.writeHeader();
		// Each beginChunk needs its endChunk, and the nesting decides what the reader reports. The
		// three chunks of document, scene and node tree stay open around the records.
		w.beginChunk(VEXEL_TAG_DOCUMENT);
		w.beginChunk(VEXEL_TAG_SCENE);
		w.writeInt(VEXEL_SCENE_3D);
		w.beginChunk(VEXEL_TAG_SCENE_BASE);
		w.writeString("odd");
		w.writeColor(video::SColor(0xFF000000));
		w.endChunk();
		w.beginChunk(VEXEL_TAG_NODE_TREE);
		w.beginChunk(VEXEL_TAG_NODE);
		header(0, "root");
		w.beginChunk(VEXEL_TAG_BEHAVIOR);
		w.writeInt(99);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_NODE);
		header(MAKE_IRR_ID('z', 'z', 'z', 'z'), "stranger");
		// The creation chunk stays empty: with an unknown type code no node is made from it.
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		w.endChunk();
		w.beginChunk(VEXEL_TAG_BEHAVIOR);
		// Rotation behaviors have the id 100, so this one is known. It is skipped because its
		// record gives no node to attach it to.
		w.writeInt(100);
		w.endChunk();
		// The next four calls close the unknown node, the root record, the node tree and the
		// scene, in that order. The document stays open for chunk 600.
		w.endChunk();
		w.endChunk();
		w.endChunk();
		w.endChunk();
		w.beginChunk(600);
		w.endChunk();
		w.endChunk();
		// Both entries must be named as skipped, the first because it has no bytes and the second
		// because of its kind 8.
		CVexelDocument::writeEmbeddedFiles(&w, { { VEXEL_EMBEDDED_TEXTURE, "empty.png", {} }, { 8, "odd.bin", { 1, 2 } } });
		w.beginChunk(700);
		w.endChunk();
	});
	const SDocumentOverview in = list(bytes);
	ASSERT_TRUE(in.hasDocument());
	ASSERT_EQ(1u, in.Scenes.size());
	// Neither the root record nor the unknown child is listed as a node.
	EXPECT_TRUE(in.Scenes[0].Nodes.empty());
	const std::vector<std::string> expected = {
		"behavior of unknown id 99 at byte ",
		"node of unknown type 'zzzz' at byte ",
		"behavior 100 of a record without a node at byte ",
		"chunk 600 at byte ",
		"embedded file \"empty.png\" without bytes at byte ",
		"embedded file \"odd.bin\" of unknown kind 8 at byte ",
		"chunk 700 at byte ",
	};
	// The sizes must match before the loop indexes into Skipped. The entries are expected in the
	// order in which the chunks stand in the file.
	ASSERT_EQ(expected.size(), in.Skipped.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(0u, in.Skipped[i].find(expected[i])) << in.Skipped[i];
	EXPECT_NE(std::string::npos, CDocumentOverview::toText(in).find("skipped by the reader:\n  behavior of unknown id 99"));
}

// Collects the paths of the .vxl files. A folder that cannot be opened gives an empty list, which
// the caller turns into a failure. readdir promises no order, so the position of a fixture may
// differ between machines.
std::vector<std::string> fuzzFixtures()
{
	std::vector<std::string> paths;
	const std::string folder = std::string(PRISMORA_FIXTURES_DIR) + "/fuzz";
	if (DIR* dir = opendir(folder.c_str()))
	{
		while (dirent* entry = readdir(dir))
		{
			const std::string name = entry->d_name;
			// The length check comes first so that the offset size() - 4 cannot wrap around for
			// short names such as "." and "..".
			if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vxl") == 0)
				paths.push_back(folder + "/" + name);
		}
		closedir(dir);
	}
	return paths;
}

TEST_F(DocumentOverviewTest, HostileInputGivesAViewNotACrash)
{
	std::vector<std::vector<u8>> inputs;
	for (const std::string& path : fuzzFixtures())
	{
		std::vector<u8> bytes;
		if (FILE* file = fopen(path.c_str(), "rb"))
		{
			u8 buffer[4096];
			// Reads in blocks until fread returns 0; a short last block adds only its n bytes.
			for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;)
				bytes.insert(bytes.end(), buffer, buffer + n);
			fclose(file);
		}
		inputs.push_back(bytes);
	}
	// Without this check a missing folder would go unnoticed, and the test would pass on the
	// random inputs alone.
	ASSERT_GE(inputs.size(), 4u) << "the fuzz fixtures are missing";
	// And the two-scene document with bytes overwritten at random (a fixed seed, so runs are alike).
	const std::vector<u8> document = twoSceneDocument();
	std::mt19937 random(12);
	// Each input differs from the good document in at most four bytes, as a position may be drawn
	// twice. The first 12 bytes hold the header and are left alone, so the damage falls on the
	// chunks and not on the version check.
	for (u32 i = 0; i < 200; ++i)
	{
		std::vector<u8> bytes = document;
		for (u32 n = 0; n < 4; ++n)
			bytes[12 + random() % (bytes.size() - 12)] = static_cast<u8>(random());
		inputs.push_back(bytes);
	}
	for (size_t i = 0; i < inputs.size(); ++i)
	{
		// The index tells which input failed. Fixtures come first, and the 200 altered documents
		// follow in the order of the seed.
		SCOPED_TRACE(i);
		const SDocumentOverview in = list(inputs[i]);
		EXPECT_FALSE(CDocumentOverview::toText(in).empty());
		// The parser rejects text that is not valid UTF-8, so toJson must cope with names that
		// hold arbitrary bytes. What the views say about damaged input is left open; they must
		// only be well formed and agree on the number of problems.
		const json view = json::parse(CDocumentOverview::toJson(in), nullptr, false);
		ASSERT_FALSE(view.is_discarded());
		EXPECT_EQ(in.Problems.size(), view["problems"].size());
	}
}

} // namespace
