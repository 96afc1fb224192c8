/*
 * Asks the player's control interface to reload the scene named in Text, and stores that name as
 * an attribute and in the payload.
 */
#include "actions/CPMActionReloadScene.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"

using namespace irr;

namespace prismora
{

IPMAction* CPMActionReloadScene::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionReloadScene();
}

s32 CPMActionReloadScene::getType() const
{
	return PM_ACTION_RELOAD_SCENE;
}

core::stringc CPMActionReloadScene::describeTarget(scene::ISceneManager* sceneManager) const
{
	return describeNamed("scene", Text);
}

// Neither argument is used, so the action also works without a current node. An empty name,
// missing services or a missing control interface each end it silently, with no result reported.
void CPMActionReloadScene::execute(scene::ISceneNode*, scene::ISceneManager*)
{
	if (Text.size() == 0)
		return;
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	IPMControlInterface* control = services ? services->getControlInterface() : 0;
	if (control)
		control->reloadScene(Text.c_str());
}

void CPMActionReloadScene::serializeAttributes(io::IAttributes* out, scene::ISceneManager*, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	CPMActionLiterals::addSceneName(out, "Scene", Text);
}

void CPMActionReloadScene::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// An absent attribute leaves the earlier name in place.
	if (in->existsAttribute("Scene"))
		Text = in->getAttributeAsString("Scene");
}

void CPMActionReloadScene::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(0);
	writer->writeString(Text);
}

void CPMActionReloadScene::readData(CVexelDeserializer* reader)
{
	// Skips the int that writeData sets to 0 ahead of the name; without this read the string would
	// be taken from the wrong place.
	reader->readInt();
	reader->readString(Text);
}

} // namespace prismora
