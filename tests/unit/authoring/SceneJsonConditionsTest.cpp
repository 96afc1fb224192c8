// The conditions the format reference gives members shown only in some state, found by trying the class:
// one switch ("Draw Text"), one value of a list ("Position Mode"), the default value of a list (a field
// that goes away in other modes), two switches in a row ("OnHover Animate", then "OnHover Set TextColor");
// members of every state have none.
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"
#include "actions/IPMAction.h"
#include "actions/PMActionTypes.h"
#include "authoring/CSceneJsonConditions.h"
#include "nodes/CVexel2DOverlayNode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace irr;
using namespace prismora;

TEST(SceneJsonConditionsTest, TryingTheClassFindsEachMembersCondition)
{
	IrrlichtDevice* device = test::createNullDevice();
	CSceneJsonContext context(device, "");
	scene::ISceneManager* manager = device->getSceneManager();
	const std::map<std::string, std::string> overlay = CSceneJsonConditions::find(
		[&]() {
			CVexel2DOverlayNode* node = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, -1,
				core::vector3df(0, 0, 0), device->getGUIEnvironment(), device->getCursorControl());
			return CSceneJsonConditions::SObject{
				[node](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { node->serializeAttributes(out, options); },
				[node](io::IAttributes* in, io::SAttributeReadWriteOptions* options) { node->deserializeAttributes(in, options); },
				[node]() {
					node->remove();
					node->drop();
				} };
		},
		context);
	const std::map<std::string, std::string> expectedOverlay = {
		{ "Text", "\"Draw Text\": true" },
		{ "TextColor", "\"Draw Text\": true" },
		{ "Pos X (pixels)", "\"Position Mode\": \"absolute (pixels)\"" },
		{ "Pos X (percent)", "\"Position Mode\": \"relative (percent)\"" },
		{ "OnHover TextColor", "\"OnHover Animate\": true and \"OnHover Set TextColor\": true" },
	};
	for (const auto& want : expectedOverlay)
	{
		const auto found = overlay.find(want.first);
		ASSERT_NE(found, overlay.end()) << want.first;
		EXPECT_EQ(found->second, want.second) << want.first;
	}
	for (const char* always : { "Position Mode", "Draw Text", "OnHover Animate", "Image" })
		EXPECT_EQ(overlay.count(always), 0u) << always;

	CPMActionHandler* list = new CPMActionHandler(0, device);
	const std::map<std::string, std::string> move = CSceneJsonConditions::find(
		[&]() {
			IPMAction* action = list->createActionByType(PM_ACTION_CHANGE_SCENE_NODE_POSITION);
			return CSceneJsonConditions::SObject{
				[action](io::IAttributes* out, io::SAttributeReadWriteOptions* options) { action->serializeAttributes(out, 0, options); },
				[action](io::IAttributes* in, io::SAttributeReadWriteOptions* options) { action->deserializeAttributes(in, 0, options); },
				[action]() { action->drop(); } };
		},
		context);
	list->drop();
	// "Position" is shown by the default mode and one other: it goes away in the rest.
	EXPECT_EQ(move.at("Position"), "\"Set position type\": \"Set fixed 3D Position\" or \"Set relative to a scene node\"");
	EXPECT_EQ(move.at("Time to move (ms)"), "\"Move Animated\": true");
	EXPECT_EQ(move.count("Change which SceneNode"), 0u);
	device->drop();
}
