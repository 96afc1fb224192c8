/*
 * Replaces a node's scale or multiplies it by a vector, in one step and with no animation. The
 * target is looked up anew at each execution, and the settings travel either as named attributes
 * or as a fixed sequence of binary fields.
 */
#include "actions/CPMActionChangeSceneNodeScale.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

using namespace irr;

namespace prismora
{

namespace
{
// The position in this list is the ScaleType number that execute compares with, so the texts must
// keep their order.
const c8* const typeLiterals[] = { "Set absolute scale", "Scale by the vector", 0 };
}

IPMAction* CPMActionChangeSceneNodeScale::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionChangeSceneNodeScale();
}

s32 CPMActionChangeSceneNodeScale::getType() const
{
	return PM_ACTION_CHANGE_SCENE_NODE_SCALE;
}

core::stringc CPMActionChangeSceneNodeScale::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionChangeSceneNodeScale::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	// Type 1 multiplies axis by axis, so (2, 2, 2) with a Vector of (1, 0.5, 3) becomes (2, 1, 6).
	// Running it again multiplies the new scale once more. Any other type leaves the node
	// unchanged.
	if (ScaleType == 0)
		node->setScale(Vector);
	else if (ScaleType == 1)
		node->setScale(node->getScale() * Vector);
}

void CPMActionChangeSceneNodeScale::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Set scale type", CPMActionLiterals::get(typeLiterals, ScaleType), typeLiterals);
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	out->addVector3d("Vector", Vector);
}

void CPMActionChangeSceneNodeScale::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// An absent attribute leaves its field alone, so a partial set of attributes changes just what
	// it names.
	if (in->existsAttribute("Set scale type"))
		ScaleType = CPMActionLiterals::find(in->getAttributeAsString("Set scale type").c_str(), typeLiterals, ScaleType);
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (in->existsAttribute("Vector"))
		Vector = in->getAttributeAsVector3d("Vector");
}

void CPMActionChangeSceneNodeScale::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(ScaleType);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeVector3(Vector);
	// This closing integer belongs to the layout although it carries no setting; readData expects
	// it.
	writer->writeInt(0);
}

void CPMActionChangeSceneNodeScale::readData(CVexelDeserializer* reader)
{
	ScaleType = reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	Vector = reader->readVector3();
	// The value is dropped, but it has to be consumed, or whatever is read next would start four
	// bytes too early.
	reader->readInt();
}

} // namespace prismora
