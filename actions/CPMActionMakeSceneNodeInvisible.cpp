/*
 * Hides, shows or toggles one scene node, which Target finds from the current node and the scene
 * manager at the moment of execution. Mode picks the change and is stored as a number in the
 * binary record but as a literal in the attributes.
 */
#include "actions/CPMActionMakeSceneNodeInvisible.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

namespace
{
// Indexed by Mode, so the order must match E_MODE: 2 is "Toggle Visibility". The closing 0 ends
// the searches in CPMActionLiterals.
const c8* const modeLiterals[] = { "Make Invisible", "Make Visible", "Toggle Visibility", 0 };
}

IPMAction* CPMActionMakeSceneNodeInvisible::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionMakeSceneNodeInvisible();
}

s32 CPMActionMakeSceneNodeInvisible::getType() const
{
	return PM_ACTION_MAKE_SCENE_NODE_INVISIBLE;
}

core::stringc CPMActionMakeSceneNodeInvisible::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionMakeSceneNodeInvisible::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	// With no node to act on, the action does nothing.
	if (!node)
		return;
	switch (Mode)
	{
	case EM_MAKE_INVISIBLE:
		node->setVisible(false);
		break;
	case EM_MAKE_VISIBLE:
		node->setVisible(true);
		break;
	case EM_TOGGLE:
		node->setVisible(!node->isVisible());
		break;
	// readData accepts any number as the mode; one outside 0 to 2 leaves the node as it is.
	default:
		break;
	}
}

void CPMActionMakeSceneNodeInvisible::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Visibility change type", CPMActionLiterals::get(modeLiterals, Mode), modeLiterals);
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
}

void CPMActionMakeSceneNodeInvisible::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// An unknown text keeps the present mode, which is passed as the fallback.
	if (in->existsAttribute("Visibility change type"))
		Mode = CPMActionLiterals::find(in->getAttributeAsString("Visibility change type").c_str(), modeLiterals, Mode);
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
}

void CPMActionMakeSceneNodeInvisible::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(Mode);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	// A fixed 0 closes the record. readData consumes it without using it, so both methods must
	// keep the same four fields in the same order.
	writer->writeInt(0);
}

void CPMActionMakeSceneNodeInvisible::readData(CVexelDeserializer* reader)
{
	Mode = reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	reader->readInt();
}

} // namespace prismora
