/*
 * Points a camera at a fixed place, at a place offset from the camera, or at one offset from
 * another node, either at once or by a timed flight. Execution resolves the camera, computes the
 * new target according to TargetType, and leaves the choice between flight and direct setting to
 * the base class. Attributes and payload hold this class's own fields first, followed by the
 * shared move settings.
 */
#include "actions/CPMActionSetCameraTarget.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
const c8* const typeLiterals[] = { "Set fixed 3D Position", "Move by a vector", "Set relative to a scene node", 0 };
}

IPMAction* CPMActionSetCameraTarget::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionSetCameraTarget();
}

s32 CPMActionSetCameraTarget::getType() const
{
	return PM_ACTION_SET_CAMERA_TARGET;
}

core::stringc CPMActionSetCameraTarget::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Camera.describe(sceneManager);
}

void CPMActionSetCameraTarget::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Camera.resolve(currentNode, sceneManager);
	// The type test must come before the cast below: static_cast checks nothing, and calling
	// getTarget on another kind of node would be undefined behavior.
	if (!node || (node->getType() != scene::ESNT_CAMERA &&
		node->getType() != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA)))
		return;
	scene::ICameraSceneNode* camera = static_cast<scene::ICameraSceneNode*>(node);
	const core::vector3df current = camera->getTarget();
	// Starting from the present target covers the cases where no branch sets t: an unlisted
	// TargetType, or type 2 without its relative node. That is why the result of placeRelative can
	// be ignored.
	core::vector3df t = current;
	if (TargetType == 0)
		t = Vector;
	else if (TargetType == 1)
		t = camera->getPosition() + Vector;
	else if (TargetType == 2)
		placeRelative(currentNode, sceneManager, Vector, t);

	// The flight runs from the target read before any change. With Animated off or a time below 1
	// ms no flight starts, and the target is set here.
	if (!startFlight(camera, sceneManager, current, t, true))
		camera->setTarget(t);
}

void CPMActionSetCameraTarget::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Set position type", CPMActionLiterals::get(typeLiterals, TargetType), typeLiterals);
	Camera.serializeAttribute(out, "Change which Camera", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	// The vector's name says what it is in each mode: with every state's attributes, it has both.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	// Both names stand for the one Vector field: types 0 and 2 write it as Position, type 1 as
	// Vector.
	if (TargetType != 1 || every)
		out->addVector3d("Position", Vector);
	if (TargetType == 1 || every)
		out->addVector3d("Vector", Vector);
	writeMoveAttributes(out, sceneManager, options, TargetType == 2);
}

void CPMActionSetCameraTarget::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CPMActionSetCameraTarget::deserializeAttributes(in, sceneManager, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Read a second time because the pass above ran with the document options removed;
			// this one sees the full options.
			Camera.deserializeAttribute(in, "Change which Camera", sceneManager, PM_CURRENT_NODE_LITERAL, options);
			readStoredRelativeNode(in);
		}
		return;
	}
	if (!in)
		return;
	if (in->existsAttribute("Set position type"))
		TargetType = CPMActionLiterals::find(in->getAttributeAsString("Set position type").c_str(), typeLiterals, TargetType);
	Camera.deserializeAttribute(in, "Change which Camera", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	// When every field is shown both names are present whatever the type, so presence alone cannot
	// tell which value to take, and the helper gets both names along with the field. Otherwise one
	// name is expected, and Vector wins if both are there.
	if (CVexelNodeAttributes::showsEveryField(options))
	{
		static const c8* const names[] = { "Position", "Vector", 0 };
		CVexelNodeAttributes::readRenamedVector(in, names, Vector);
	}
	else if (in->existsAttribute("Vector"))
		Vector = in->getAttributeAsVector3d("Vector");
	else if (in->existsAttribute("Position"))
		Vector = in->getAttributeAsVector3d("Position");
	readMoveAttributes(in, sceneManager, options);
}

void CPMActionSetCameraTarget::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(TargetType);
	writer->writeInt(Camera.NodeId);
	writer->writeBool(Camera.UseCurrentNode);
	writer->writeVector3(Vector);
	writeMoveFields(writer);
}

void CPMActionSetCameraTarget::readData(CVexelDeserializer* reader)
{
	TargetType = reader->readInt();
	Camera.NodeId = reader->readInt();
	Camera.UseCurrentNode = reader->readBool();
	Vector = reader->readVector3();
	// The shared settings come last, as in writeData. Their length varies, since the time is there
	// only when animated.
	readMoveFields(reader);
}

} // namespace prismora
