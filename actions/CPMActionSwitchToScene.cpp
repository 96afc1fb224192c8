/*
 * Asks the control interface to show the scene named in Text. The action keeps no link to the
 * scene itself, just the name, which is handed over at each execution. Attributes and the binary
 * record both carry that name, and the record adds a filler integer.
 */
#include "actions/CPMActionSwitchToScene.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionSwitchToScene::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSwitchToScene();
}

s32 CPMActionSwitchToScene::getType() const
{
	return PM_ACTION_SWITCH_TO_SCENE;
}

core::stringc CPMActionSwitchToScene::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("scene", Text);
}

void CPMActionSwitchToScene::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	// Node and manager act as a precondition here; neither is used further on.
	if (!currentNode || !sceneManager)
		return;
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	// An empty name goes through too: the player reports a missing scene.
	if (control)
		control->switchToScene(Text.c_str());
}

void CPMActionSwitchToScene::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	CPMActionLiterals::addSceneName(out, "Scene", Text);
}

void CPMActionSwitchToScene::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// Without the attribute the earlier name stays.
	if (in->existsAttribute("Scene"))
		Text = in->getAttributeAsString("Scene");
}

void CPMActionSwitchToScene::writeData(CVexelSerializer* writer) const
{
	writer->writeString(Text);
	// Nothing in the action feeds this integer, yet readData expects it after the name.
	writer->writeInt(0);
}

void CPMActionSwitchToScene::readData(CVexelDeserializer* reader)
{
	reader->readString(Text);
	// Consumes the filler, so that whatever is read next from the same stream starts in the right
	// place.
	reader->readInt();
}

} // namespace prismora
