/*
 * Checks the text form of a scene's state, its hash, and the log that compares a run with an
 * expected one. CStateHash::describe turns nodes and variables into key and value items, and
 * digest condenses them into the hash. CStateHashLog writes frames of such items as text, reads
 * that text back and checks a run against it frame by frame. The tests need the text to come out
 * the same everywhere, so rounding, escaping and order are pinned down exactly.
 */
#include "TestSupport.h"

#include "actions/CPMVariableList.h"
#include "actions/IPMVariable.h"
#include "player/CStateHash.h"
#include "player/CStateHashLog.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

// A null value selects the number instead of the text. The list's reference stays after the drop;
// only the one returned by getVariable is given up.
void setVariable(CPMVariableList& list, const char* name, const char* value, s32 number = 0)
{
	IPMVariable* variable = list.getVariable(name, true, 0);
	if (value)
		variable->setValueAsString(value);
	else
		variable->setValueAsInt(number);
	variable->drop();
}

// Gives null if the key is missing. The pointer leads into the vector, so it holds only until the
// items are described again.
const SStateItem* findItem(const std::vector<SStateItem>& items, const std::string& key)
{
	for (const SStateItem& item : items)
		if (item.Key == key)
			return &item;
	return nullptr;
}

TEST(StateHashTest, NumbersAndNamesAreWrittenAlikeEverywhere)
{
	// Values are rounded to thousandths: 1000000.0006 becomes 1000000.001. A negative value that
	// rounds to zero loses its sign, so -0.0004 and 0.0004 read alike, and nan is written without
	// a sign.
	const struct
	{
		f64 Value;
		const char* Text;
	} numbers[] = { { 0.0, "0.000" }, { -0.0, "0.000" }, { -0.0004, "0.000" }, { 0.0004, "0.000" }, { 1.5, "1.500" },
		{ -2.25, "-2.250" }, { 1e6 + 0.0006, "1000000.001" }, { 0.0 / 0.0, "nan" }, { 1.0 / 0.0, "inf" },
		{ -1.0 / 0.0, "-inf" } };
	for (const auto& n : numbers)
		EXPECT_EQ(CStateHash::formatNumber(n.Value), n.Text) << n.Value;
	// Path separators and index brackets are escaped, so a node named 'a/b[1]' cannot be taken for
	// a path. An empty name becomes '~', which is why a real '~' has to become '%7E'. Bytes
	// outside ASCII are escaped one by one: a single accented letter gives '%C3%A9'.
	const struct
	{
		const char* Name;
		const char* Escaped;
	} names[] = { { "Door", "Door" }, { "Hall wall", "Hall%20wall" }, { "", "~" }, { "a/b[1]", "a%2Fb%5B1%5D" },
		{ "100%", "100%25" }, { "~", "%7E" }, { "\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9" } };
	for (const auto& n : names)
		EXPECT_EQ(CStateHash::escape(n.Name), n.Escaped) << n.Name;
}

// Nodes come depth first in child order, named by their paths; siblings of one name are counted; the
// camera is named by its path and its node carries the target; variables come sorted whatever their order.
TEST(StateHashTest, DescriptionNamesEveryNodeAndSortsVariables)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	scene::ISceneNode* hall = manager->addEmptySceneNode();
	hall->setName("Hall");
	scene::ISceneNode* first = manager->addEmptySceneNode(hall);
	first->setName("Lamp");
	first->setPosition(core::vector3df(1.0f, 2.0f, 3.0f));
	scene::ISceneNode* second = manager->addEmptySceneNode(hall);
	second->setName("Lamp");
	second->setVisible(false);
	scene::ICameraSceneNode* camera =
		manager->addCameraSceneNode(0, core::vector3df(0, 5, 0), core::vector3df(0, 5, 10));
	camera->setName("Eye");
	manager->setActiveCamera(camera);
	// The hall moves after its lamp was placed, and the positions are then updated from the root
	// down, since each node builds on its parent's result. The lamp at x 1 in a hall at x 10 must
	// come out at 11.
	hall->setPosition(core::vector3df(10.0f, 0.0f, 0.0f));
	manager->getRootSceneNode()->updateAbsolutePosition();
	hall->updateAbsolutePosition();
	first->updateAbsolutePosition();

	CPMVariableList variables;
	setVariable(variables, "zeta", 0, 3);
	setVariable(variables, "alpha", "two words");
	CPMVariableList reversed;
	setVariable(reversed, "alpha", "two words");
	setVariable(reversed, "zeta", 0, 3);

	std::vector<SStateItem> items, again;
	CStateHash::describe(manager, "Level one", variables, items);
	CStateHash::describe(manager, "Level one", reversed, again);
	std::vector<std::string> keys;
	for (const SStateItem& item : items)
		keys.push_back(item.Key);
	// The first 'Lamp' has no index and the second gets [1]. Both come before '/Eye', because a
	// node's children are finished before its next sibling.
	EXPECT_EQ(keys, (std::vector<std::string>{ "scene current", "camera active", "node /Hall", "node /Hall/Lamp",
						"node /Hall/Lamp[1]", "node /Eye", "variable alpha", "variable zeta" }));
	EXPECT_EQ(items[0].Value, "Level%20one");
	EXPECT_EQ(items[1].Value, "/Eye");
	// Position 0 means the value starts with this text; what follows 'rot' is left open. 'emty' is
	// the engine's type code for an empty node and -1 the id of a node that was given none.
	EXPECT_EQ(findItem(items, "node /Hall/Lamp")->Value.find("type emty id -1 visible 1 pos 11.000 2.000 3.000 rot"), 0u)
		<< findItem(items, "node /Hall/Lamp")->Value;
	EXPECT_NE(findItem(items, "node /Hall/Lamp[1]")->Value.find("visible 0"), std::string::npos);
	EXPECT_NE(findItem(items, "node /Eye")->Value.find("target 0.000 5.000 10.000"), std::string::npos);
	EXPECT_EQ(findItem(items, "variable alpha")->Value, "string two%20words");
	EXPECT_EQ(findItem(items, "variable zeta")->Value, "int 3");
	// The two lists were filled in opposite order, so equal digests show that the order of
	// creation has no influence.
	EXPECT_EQ(CStateHash::digest(items), CStateHash::digest(again));

	// Any change of what is observed changes the hash.
	second->setVisible(true);
	CStateHash::describe(manager, "Level one", variables, again);
	EXPECT_NE(CStateHash::digest(items), CStateHash::digest(again));

	// No scene: the scene's name, no camera, the variables.
	CStateHash::describe(0, "", variables, items);
	// The vector still held the eight items from before; four show that describe replaces its
	// content and does not append to it.
	ASSERT_EQ(items.size(), 4u);
	EXPECT_EQ(items[1].Value, "none");
	device->drop();
}

// The bullet's key 'node /~' is that of a node without a name. It is put between the door and the
// variable, in the order describe uses.
std::vector<SStateItem> state(const std::string& door, const std::string& score, bool withBullet)
{
	std::vector<SStateItem> items = { { "scene current", "Level" }, { "node /Door", door } };
	if (withBullet)
		items.push_back({ "node /~", "type mesh" });
	items.push_back({ "variable score", score });
	return items;
}

// The file names what changed; a check against it finds the first frame and item that differ and tells
// both values, also for items that came or went.
TEST(StateHashLogTest, CheckFindsTheFirstDifferingItem)
{
	// One writer takes all frames in turn, because it writes changes against the frame before. The
	// bullet exists only in frame 2, so it appears there with '=' and in frame 3 with '-'.
	CStateHashLog writer;
	std::string text = CStateHashLog::formatHeader() + "\n";
	text += writer.formatFrame(1, state("pos 0", "int 0", false));
	text += writer.formatFrame(2, state("pos 1", "int 0", true));
	text += writer.formatFrame(3, state("pos 2", "int 5", false));
	EXPECT_NE(text.find("frame 2 "), std::string::npos);
	EXPECT_NE(text.find("= node /~ type mesh\n"), std::string::npos) << text;
	EXPECT_NE(text.find("- node /~\n"), std::string::npos) << text;

	struct SCase
	{
		std::vector<std::vector<SStateItem>> Frames;
		// Empty if the run matches the expectation to its end.
		const char* Difference;
	};
	const SCase cases[] = {
		{ { state("pos 0", "int 0", false), state("pos 1", "int 0", true), state("pos 2", "int 5", false) }, "" },
		{ { state("pos 0", "int 0", false), state("pos 1", "int 0", true), state("pos 3", "int 5", false) },
			"frame 3: node /Door: expected 'pos 2', got 'pos 3'" },
		{ { state("pos 0", "int 0", false), state("pos 1", "int 1", true) },
			"frame 2: variable score: expected 'int 0', got 'int 1'" },
		{ { state("pos 0", "int 0", false), state("pos 1", "int 0", false) },
			"frame 2: node /~: expected 'type mesh', got nothing (no such item)" },
		{ { state("pos 0", "int 0", true) }, "frame 1: node /~: expected nothing (no such item), got 'type mesh'" },
		{ { state("pos 0", "int 0", false), state("pos 1", "int 0", true), state("pos 2", "int 5", false),
			  state("pos 2", "int 5", false) },
			"frame 4: the expectation ends at frame 3" },
		{ { state("pos 0", "int 0", false) }, "the run ended after frame 1; the expectation goes on to frame 3" },
	};
	for (const SCase& c : cases)
	{
		// A new log for each case, since checking moves forward through the frames.
		CStateHashLog expected;
		std::string error;
		ASSERT_TRUE(expected.parse(text, "e.hash", error)) << error;
		std::string difference;
		u32 frame = 0;
		bool same = true;
		// The frame number is raised before the call, so counting starts at 1 as in the written
		// text. The loop stops at the first mismatch and keeps its description.
		for (const std::vector<SStateItem>& items : c.Frames)
			if (!(same = expected.check(++frame, items, difference)))
				break;
		// Finds a run that stopped too early, as in the last case with one frame of three. It is
		// asked only after a full match, so an earlier difference is not overwritten.
		if (same)
			same = expected.checkEnd(frame, difference);
		EXPECT_EQ(difference, c.Difference);
		EXPECT_EQ(same, difference.empty());
	}
}

TEST(StateHashLogTest, FaultsNameTheLine)
{
	const std::string head = CStateHashLog::formatHeader() + "\n";
	const struct
	{
		std::string Text;
		const char* Error;
	} cases[] = {
		{ "", "e:1: expected 'prismora-state-hash 1', got an empty file" },
		{ "prismora-state-hash 2\n", "e:1: expected 'prismora-state-hash 1', got 'prismora-state-hash 2'" },
		{ head + "= node /A x\n", "e:2: expected 'frame N HASH', got '= node /A x'" },
		{ head + "frame 1 123\n", "e:2: expected 'frame N HASH' (HASH of 16 hexadecimal digits), got 'frame 1 123'" },
		{ head + "frame x 0123456789abcdef\n", "e:2: expected 'frame N HASH' (HASH of 16 hexadecimal digits)" },
		{ head + "frame 2 0123456789abcdef\nframe 2 0123456789abcdef\n", "e:3: expected a frame after 2, got 2" },
		{ head + "frame 1 0123456789abcdef\n= node\n", "e:3: expected 'frame N HASH', '= KIND NAME VALUE' or '- KIND NAME'" },
		{ head + "frame 1 0123456789abcdef\n- node /A extra\n", "e:3: expected 'frame N HASH', '= KIND NAME VALUE'" },
		{ head + "frame 1 0123456789abcdef\n* node /A\n", "e:3: expected 'frame N HASH', '= KIND NAME VALUE'" },
	};
	for (const auto& c : cases)
	{
		CStateHashLog log;
		std::string error;
		EXPECT_FALSE(log.parse(c.Text, "e", error)) << c.Error;
		// Some cases give only the beginning of the message, so just that much is compared.
		EXPECT_EQ(error.substr(0, strlen(c.Error)), c.Error);
	}
}

} // namespace
