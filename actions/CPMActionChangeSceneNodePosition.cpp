/*
 * Works out a new position for a target node in one of six ways and applies it at once or as a
 * flight. execute resolves the target, derives the destination from the node's current position,
 * and offers both points to startFlight before falling back to setPosition. The one field Vector
 * serves as position, offset, length or area corner, so the attribute code gives it different
 * names by mode. The binary form has no names, so readData must follow writeData field by field.
 */
#include "actions/CPMActionChangeSceneNodePosition.h"

#include "actions/CPMActionLiterals.h"
#include "actions/PMActionTypes.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CParkMillerRandom.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// The index of a text is its E_POSITION_TYPE value, so the order must follow the enum: "Set to
// random position in area" is entry 4, EPT_RANDOM_IN_AREA. The final 0 ends the list.
const c8* const typeLiterals[] = { "Set fixed 3D Position", "Move by a vector", "Set relative to a scene node",
	"Move by vector into facing direction", "Set to random position in area", "Set relative to last bullet impact", 0 };

// A camera looks along the line from its position to its target; other nodes face along their own
// X axis, turned by the absolute transformation. The result need not have unit length, so the
// caller sets the length.
core::vector3df facingDirection(scene::ISceneNode* node)
{
	if (node->getType() == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA))
	{
		const scene::ICameraSceneNode* camera = static_cast<const scene::ICameraSceneNode*>(node);
		return camera->getTarget() - camera->getPosition();
	}
	core::vector3df direction(1.f, 0.f, 0.f);
	node->getAbsoluteTransformation().rotateVect(direction);
	return direction;
}
} // namespace

IPMAction* CPMActionChangeSceneNodePosition::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionChangeSceneNodePosition();
}

s32 CPMActionChangeSceneNodePosition::getType() const
{
	return PM_ACTION_CHANGE_SCENE_NODE_POSITION;
}

core::stringc CPMActionChangeSceneNodePosition::describeTarget(scene::ISceneManager* sceneManager) const
{
	return Target.describe(sceneManager);
}

void CPMActionChangeSceneNodePosition::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
	if (!node)
		return;
	const core::vector3df current = node->getPosition();
	// Starting from the current position means that a mode which finds nothing to apply, or an
	// unknown type, leaves the node where it is.
	core::vector3df p = current;
	switch (PositionType)
	{
	case EPT_FIXED:
		p = Vector;
		break;
	case EPT_MOVE_BY_VECTOR:
		p = current + Vector;
		break;
	case EPT_RELATIVE_TO_NODE:
		placeRelative(currentNode, sceneManager, Vector, p);
		break;
	case EPT_FACING_DIRECTION:
	{
		core::vector3df direction = facingDirection(node);
		// Only the length of Vector counts here, not its direction: (0, 3, 4) moves the node 5
		// units the way it faces.
		direction.setLength(Vector.getLength());
		p = current + direction;
		break;
	}
	case EPT_RANDOM_IN_AREA:
	{
		// Starting the box at one corner and growing it to the other lets the two be given in any
		// order: X values of 10 and -10 still give MinEdge.X -10 and MaxEdge.X 10.
		core::aabbox3df area(Vector);
		area.addInternalPoint(MaxPosition);
		CParkMillerRandom* random = CParkMillerRandom::getSceneRandom(sceneManager);
		for (u32 axis = 0; axis < 3; ++axis)
		{
			// A draw of 250 gives 0.25, which on an axis from -10 to 10 lands on -5. The axes draw
			// in the order X, Y, Z; another order would place the node elsewhere for the same
			// generator state.
			const f32 fraction = static_cast<f32>(random->nextBelow(1000)) / 1000.f;
			const f32 low = axis == 0 ? area.MinEdge.X : axis == 1 ? area.MinEdge.Y : area.MinEdge.Z;
			const f32 high = axis == 0 ? area.MaxEdge.X : axis == 1 ? area.MaxEdge.Y : area.MaxEdge.Z;
			const f32 value = low + fraction * (high - low);
			if (axis == 0)
				p.X = value;
			else if (axis == 1)
				p.Y = value;
			else
				p.Z = value;
		}
		break;
	}
	case EPT_RELATIVE_TO_BULLET_IMPACT:
	{
		io::IAttributes* parameters = sceneManager->getParameters();
		if (parameters && parameters->existsAttribute("BulletPositionImpact"))
			p = parameters->getAttributeAsVector3d("BulletPositionImpact") + Vector;
		break;
	}
	default:
		break;
	}

	// When startFlight returns true the flight does the moving, and setting the position here as
	// well would make the node jump to its destination.
	if (!startFlight(node, sceneManager, current, p, false))
		node->setPosition(p);
}

void CPMActionChangeSceneNodePosition::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addEnum("Set position type", CPMActionLiterals::get(typeLiterals, PositionType), typeLiterals);
	Target.serializeAttribute(out, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	// The vector's name says what it is in each mode: with every state's attributes, it has all of them.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if (PositionType == EPT_FIXED || PositionType == EPT_RELATIVE_TO_NODE || every)
		out->addVector3d("Position", Vector);
	if (PositionType == EPT_RANDOM_IN_AREA || every)
	{
		out->addVector3d("MinPosition", Vector);
		out->addVector3d("MaxPosition", MaxPosition);
	}
	if ((PositionType != EPT_FIXED && PositionType != EPT_RELATIVE_TO_NODE && PositionType != EPT_RANDOM_IN_AREA) || every)
		out->addVector3d("Vector", Vector);
	writeMoveAttributes(out, sceneManager, options, PositionType == EPT_RELATIVE_TO_NODE);
}

void CPMActionChangeSceneNodePosition::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Runs this same method again with the document options removed, so that it takes the
		// ordinary path below. The qualified name keeps the call in this class even if a derived
		// class overrides the method.
		CPMActionChangeSceneNodePosition::deserializeAttributes(in, sceneManager, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
			readStoredRelativeNode(in);
		}
		return;
	}
	if (!in)
		return;
	// The type has to be read before the vectors, because it decides which attribute names are
	// looked up below.
	if (in->existsAttribute("Set position type"))
		PositionType = CPMActionLiterals::find(
			in->getAttributeAsString("Set position type").c_str(), typeLiterals, PositionType);
	Target.deserializeAttribute(in, "Change which SceneNode", sceneManager, PM_CURRENT_NODE_LITERAL, options);
	if (CVexelNodeAttributes::showsEveryField(options))
	{
		// These are the names serializeAttributes gives to the one Vector field when all fields
		// are shown.
		static const c8* const names[] = { "Position", "MinPosition", "Vector", 0 };
		CVexelNodeAttributes::readRenamedVector(in, names, Vector);
		if (in->existsAttribute("MaxPosition"))
			MaxPosition = in->getAttributeAsVector3d("MaxPosition");
	}
	else if (PositionType == EPT_RANDOM_IN_AREA)
	{
		if (in->existsAttribute("MinPosition"))
			Vector = in->getAttributeAsVector3d("MinPosition");
		if (in->existsAttribute("MaxPosition"))
			MaxPosition = in->getAttributeAsVector3d("MaxPosition");
	}
	else if (in->existsAttribute("Vector"))
		Vector = in->getAttributeAsVector3d("Vector");
	else if (in->existsAttribute("Position"))
		Vector = in->getAttributeAsVector3d("Position");
	readMoveAttributes(in, sceneManager, options);
}

// The type goes first because readData needs it to know whether a second vector follows: type 4
// stores two vectors, the others one. A change to the order or to that condition must be made in
// both methods.
void CPMActionChangeSceneNodePosition::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(PositionType);
	writer->writeInt(Target.NodeId);
	writer->writeBool(Target.UseCurrentNode);
	writer->writeVector3(Vector);
	if (PositionType == EPT_RANDOM_IN_AREA)
		writer->writeVector3(MaxPosition);
	writeMoveFields(writer);
}

void CPMActionChangeSceneNodePosition::readData(CVexelDeserializer* reader)
{
	PositionType = reader->readInt();
	Target.NodeId = reader->readInt();
	Target.UseCurrentNode = reader->readBool();
	Vector = reader->readVector3();
	if (PositionType == EPT_RANDOM_IN_AREA)
		MaxPosition = reader->readVector3();
	readMoveFields(reader);
}

} // namespace prismora
