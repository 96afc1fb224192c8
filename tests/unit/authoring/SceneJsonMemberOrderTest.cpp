// Members a class shows only in some state (an overlay's text with "Draw Text", its pixel rectangle in
// pixel mode, a behavior's or an action's fields of one mode) are taken whatever their order: each case
// compiles with the condition after its members and before them, and the document holds the values.
#include "TestSupport.h"

#include "authoring/CSceneJsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! The decompiled first node of a one-node part whose node (or its first behavior) has members in the
//! order given.
SceneJson compileNode(const SceneJson& node, std::string& error)
{
	IrrlichtDevice* device = test::createNullDevice();
	CSceneJsonContext context(device, "");
	std::vector<u8> bytes;
	SceneJson out;
	SceneJson part = SceneJson::object();
	part["scenes"] = SceneJson::array({ SceneJson::object({ { "name", "S" }, { "nodes", SceneJson::array({ node }) } }) });
	if (CSceneJsonDocument::compile(part, bytes, context))
	{
		CSceneJsonContext back(device, "");
		SceneJson document;
		if (CSceneJsonDocument::decompile(bytes, document, back))
			out = document["scenes"][0]["nodes"][0];
	}
	error = context.getReport();
	device->drop();
	return out;
}

//! members in order, as an ordered object.
SceneJson objectOf(const std::vector<std::pair<std::string, SceneJson>>& members)
{
	SceneJson object = SceneJson::object();
	for (const auto& member : members)
		object[member.first] = member.second;
	return object;
}

struct SCase
{
	const char* Name;
	const char* Type;
	//! Where the members go: "properties", or "behaviors" (the first behavior's object).
	const char* Where;
	std::vector<std::pair<std::string, SceneJson>> Members;
};

} // namespace

TEST(SceneJsonMemberOrderTest, ConditionalMembersAreTakenInAnyOrder)
{
	const SCase cases[] = {
		{ "overlay text", "f2do", "properties",
			{ { "Text", "hello" }, { "TextColor", "#FFFF0000" }, { "Draw Text", true } } },
		{ "overlay pixels", "f2do", "properties",
			{ { "Pos X (pixels)", 33 }, { "Width (pixels)", 120 }, { "Position Mode", "absolute (pixels)" } } },
		{ "overlay hover colour", "f2do", "properties",
			{ { "OnHover TextColor", "#FF00FF00" }, { "OnHover Set TextColor", true }, { "OnHover Animate", true } } },
		{ "follow path camera", "fdyt", "behaviors",
			{ { "type", "FollowPath" }, { "Camera", "Cam" }, { "WhenEndReached", "Switch To Camera" } } },
		{ "animated texture index", "fmsh", "behaviors",
			{ { "type", "AnimateTextures" }, { "Material Index to change", 2 },
				{ "Change which material", "Change material with index" } } },
	};
	for (const SCase& c : cases)
		for (const bool reversed : { false, true })
		{
			std::vector<std::pair<std::string, SceneJson>> members = c.Members;
			if (reversed)
			{
				// "type" stays first; the rest the other way round.
				const bool typed = members.front().first == "type";
				std::reverse(members.begin() + (typed ? 1 : 0), members.end());
			}
			SceneJson node = SceneJson::object({ { "type", c.Type }, { "name", "N" } });
			if (std::string(c.Where) == "properties")
				node["properties"] = objectOf(members);
			else
				node["behaviors"] = SceneJson::array({ objectOf(members) });
			std::string error;
			const SceneJson back = compileNode(node, error);
			ASSERT_TRUE(back.is_object()) << c.Name << ": " << error;
			const SceneJson& holder = std::string(c.Where) == "properties" ? back["properties"] : back["behaviors"][0];
			for (const auto& member : c.Members)
				EXPECT_EQ(holder[member.first], member.second)
					<< c.Name << (reversed ? " (condition first)" : " (condition last)") << ": " << member.first;
		}
}
