#include "ScriptTestSupport.h"

#include "nodes/CVexelNodeFactory.h"

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ScriptNodePropertyTest : public ScriptFixture
{
protected:
	//! What a get of name gives on the node, worked out from the node's own attribute set: the script's
	//! text of the value with its type, or "boolean:false" and the missing-property line.
	void expectFromSet(scene::ISceneNode* node, const std::string& name, std::string& result,
		std::vector<std::string>& lines)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes, 0);
		const std::string found = name.substr(0, name.find('\0'));
		const s32 index = attributes->findAttribute(found.c_str());
		lines.clear();
		if (index < 0)
		{
			result = "boolean:false";
			lines.push_back("Property does not exist: " + found);
		}
		else if (attributes->getAttributeType(index) == io::EAT_VECTOR3D)
		{
			const core::vector3df v = attributes->getAttributeAsVector3d(index);
			result = "vector3d:(" + number(v.X) + ", " + number(v.Y) + ", " + number(v.Z) + ")";
		}
		else if (attributes->getAttributeType(index) == io::EAT_BOOL)
			result = std::string("boolean:") + (attributes->getAttributeAsBool(index) ? "true" : "false");
		else if (attributes->getAttributeType(index) == io::EAT_STRING)
			result = std::string("string:") + attributes->getAttributeAsString(index).c_str();
		else if (attributes->getAttributeType(index) == io::EAT_INT)
			result = "number:" + std::to_string(attributes->getAttributeAsInt(index));
		else
			result = "(a type this test does not expect)";
		attributes->drop();
	}

	static std::string number(f32 value)
	{
		std::string text = std::to_string(value);
		text.erase(text.find_last_not_of('0') + 1);
		if (text.back() == '.')
			text.pop_back();
		return text;
	}
};

// The common properties of every node class are read straight from the node: value, type and the message
// for one a class does not have must be what the node's attribute set gives. Irrlicht's own nodes, other
// names and names with a zero inside take the set's path and give the same.
TEST_F(ScriptNodePropertyTest, CommonPropertiesMatchTheAttributeSet)
{
	std::vector<scene::ISceneNode*> nodes;
	for (u32 e = 0; e < CVexelNodeFactory::getEntryCount(); ++e)
	{
		SVexelNodeHeader header;
		header.Type = CVexelNodeFactory::getEntry(e).Type;
		SVexelCreatedNode created =
			CVexelNodeFactory::create(Device->getSceneManager()->getRootSceneNode(), Device->getSceneManager(), header, 0);
		ASSERT_TRUE(created.Node) << CVexelNodeFactory::getEntry(e).ClassName;
		created.Node->drop();
		nodes.push_back(created.Node);
	}
	ASSERT_GE(nodes.size(), 13u);
	nodes.push_back(Device->getSceneManager()->addEmptySceneNode(0, 77));
	nodes.push_back(Device->getSceneManager()->getRootSceneNode());
	const char* const names[] = { "Name", "Position", "Rotation", "Scale", "Visible", "position", "Id", "Nam",
		"Visible ", "" };
	for (u32 i = 0; i < nodes.size(); ++i)
	{
		scene::ISceneNode* node = nodes[i];
		if (node != Device->getSceneManager()->getRootSceneNode())
		{
			node->setName(("node " + std::to_string(i) + " \xC3\xA9").c_str());
			node->setPosition(core::vector3df(1.5f, -2.0f, 3.25f + i));
			node->setRotation(core::vector3df(10.0f, 20.5f, -30.0f));
			node->setScale(core::vector3df(2.0f, 0.25f, 4.0f));
			node->setVisible(i % 2 == 0);
		}
		const std::string handle = node == Device->getSceneManager()->getRootSceneNode()
			? "pmbGetRootSceneNode()"
			: "pmbGetChildSceneNode(pmbGetRootSceneNode(), " + std::to_string(i) + ")";
		ASSERT_EQ("true", value("(n = " + handle + ") !== undefined"));
		std::vector<std::string> asked(names, names + sizeof(names) / sizeof(names[0]));
		asked.push_back(std::string("Position\0junk", 13));
		for (const std::string& name : asked)
		{
			std::string expected;
			std::vector<std::string> lines;
			expectFromSet(node, name, expected, lines);
			std::string literal;
			for (char c : name)
				literal += c == '\0' ? std::string("\\0") : std::string(1, c);
			Log.Lines.clear();
			const std::string got = run("var r = pmbGetSceneNodeProperty(n, '" + literal +
				"'); check((r instanceof vector3d ? 'vector3d' : typeof r) + ':' + String(r));");
			EXPECT_EQ(expected, got) << "node " << i << " (type " << node->getType() << "), '" << literal << "'";
			EXPECT_EQ(lines, Log.Lines) << "node " << i << ", '" << literal << "'";
		}
	}
}

} // namespace
