#include "behaviors/CVexelAnimatorFollowPath.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelPathSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "behaviors/VexelFiniteFields.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const c8* const END_MODE_NAMES[] = { "Start Again", "Stop", "Switch To Camera", 0 };
const u32 END_MODE_COUNT = 3;

const u32 PAYLOAD_FLAG_TIME_DISPLACEMENT = 1;

//! Parameter step to the point that gives the direction of movement.
const f64 LOOK_AHEAD = 0.001;
//! Closer than this, the two points give no direction.
const f32 MIN_LOOK_DISTANCE = 0.000001f;

//! Whether node is the path or lies below it. Compares pointers only: the path is not touched.
bool isAtOrBelow(const scene::ISceneNode* node, const scene::ISceneNode* path)
{
	for (const scene::ISceneNode* n = node; n; n = n->getParent())
		if (n == path)
			return true;
	return false;
}

//! Names of the scene's nodes of a type, as enumeration literals.
class CNodeNameList
{
public:
	CNodeNameList(scene::ISceneManager* manager, u32 type)
	{
		core::array<scene::ISceneNode*> nodes;
		manager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(type), nodes);
		for (u32 i = 0; i < nodes.size(); ++i)
			Names.push_back(core::stringc(nodes[i]->getName()));
		for (u32 i = 0; i < Names.size(); ++i)
			Literals.push_back(Names[i].c_str());
		Literals.push_back(0);
	}
	const c8* const* getLiterals() const { return Literals.const_pointer(); }

private:
	core::array<core::stringc> Names;
	core::array<const c8*> Literals;
};
} // namespace

CVexelAnimatorFollowPath::CVexelAnimatorFollowPath(scene::ISceneManager* manager)
	: SceneManager(manager), TimeNeeded(5000), LookIntoMovementDirection(false), OnlyMoveWhenCameraActive(true),
	  AdditionalRotation(0, 0, 0), WhenEndReached(EEM_START_AGAIN), TimeDisplacement(0), PathNode(0),
	  PathHeld(false), PathLookupFailed(false), StartTime(0), Node(0), IsCamera(false), WasInactive(true),
	  EndSwitchDone(false)
{
}

CVexelAnimatorFollowPath::~CVexelAnimatorFollowPath()
{
	if (PathNode && PathHeld)
		PathNode->drop();
}

SVexelCreatedBehavior CVexelAnimatorFollowPath::createBehavior(scene::ISceneManager* manager,
	gui::ICursorControl* cursorControl)
{
	CVexelAnimatorFollowPath* behavior = new CVexelAnimatorFollowPath(manager);
	SVexelCreatedBehavior created = { behavior, behavior };
	return created;
}

void CVexelAnimatorFollowPath::setPathToFollow(const core::stringc& name)
{
	PathToFollow = name;
	PathLookupFailed = false;
	setPathNode(0);
}

CVexelPathSceneNode* CVexelAnimatorFollowPath::getPathNode() const
{
	// A path not held is only known to exist while it is above the node.
	if (PathNode && (PathHeld || (Node && isAtOrBelow(Node, PathNode))))
		return PathNode;
	return 0;
}

void CVexelAnimatorFollowPath::setPathNode(CVexelPathSceneNode* path)
{
	if (path == PathNode)
		return;
	CVexelPathSceneNode* previous = PathHeld ? PathNode : 0;
	PathNode = path;
	// A path above the node holds the node and so this behavior: a reference back would be a cycle that
	// outlives the scene. Such a path lives as long as the node stays in it, so it needs no reference.
	PathHeld = path && !(Node && isAtOrBelow(Node, path));
	if (PathHeld)
		path->grab();
	if (previous)
		previous->drop();
	// Another path starts from its beginning.
	StartTime = 0;
}

void CVexelAnimatorFollowPath::updatePathReference()
{
	if (!PathNode)
		return;
	const bool above = Node && isAtOrBelow(Node, PathNode);
	// The reference goes once the path is above the node, unless it is all that keeps the path.
	if (above && PathHeld && PathNode->getReferenceCount() > 1)
	{
		PathHeld = false;
		PathNode->drop();
	}
	else if (!above && !PathHeld)
	{
		// The node left the path it was in, which may be gone since: the name is looked up again.
		PathNode = 0;
		StartTime = 0;
	}
}

void CVexelAnimatorFollowPath::releaseNodeReferences()
{
	setPathNode(0);
	PathLookupFailed = true;
}

void CVexelAnimatorFollowPath::lookUpPath()
{
	if (PathLookupFailed || PathToFollow.size() == 0 || !SceneManager)
		return;
	scene::ISceneNode* found = SceneManager->getSceneNodeFromName(PathToFollow.c_str());
	CVexelPathSceneNode* path = found && found->getType() == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_PATH)
		? dynamic_cast<CVexelPathSceneNode*>(found)
		: 0;
	if (!path)
	{
		// Given up for good: a path of that name made later is not taken (until attributes are set).
		PathLookupFailed = true;
		setPathNode(0);
		return;
	}
	setPathNode(path);
	PathToFollow = path->getName();
}

void CVexelAnimatorFollowPath::switchToCamera()
{
	if (Camera.size() == 0 || !SceneManager || isEditorMode(SceneManager))
		return;
	scene::ISceneNode* found = SceneManager->getSceneNodeFromName(Camera.c_str());
	if (!found || found->getType() != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA))
		return;
	if (scene::ICameraSceneNode* camera = dynamic_cast<scene::ICameraSceneNode*>(found))
		SceneManager->setActiveCamera(camera);
}

void CVexelAnimatorFollowPath::animateNode(scene::ISceneNode* node, u32 timeMs)
{
	if (!node || !SceneManager || TimeNeeded == 0 || isEditorMode(SceneManager))
		return;
	if (node != Node)
	{
		Node = node;
		IsCamera = node->getType() == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA);
		updatePathReference();
		return;
	}
	updatePathReference();

	if (!PathNode)
		lookUpPath();
	if (!PathNode)
		return;
	// The path may be removed from the scene by what the frame runs; it stays valid until this one ends.
	CVexelPathSceneNode* path = PathNode;
	path->grab();

	if (IsCamera && OnlyMoveWhenCameraActive)
	{
		if (SceneManager->getActiveCamera() != node)
		{
			if (path->getPointCount())
				node->setPosition(path->getPoint(0));
			WasInactive = true;
			path->drop();
			return;
		}
		// Each time the camera becomes active the path starts over.
		if (StartTime == 0 || WasInactive)
			StartTime = timeMs;
		WasInactive = false;
	}

	if (StartTime == 0)
		if (CSceneManagerExtension* extension = CSceneManagerExtension::get(SceneManager))
			StartTime = extension->getSceneStartTime();

	// Signed, so a negative displacement larger than the time run holds the node at the start instead of
	// wrapping far past the end.
	s64 elapsed = static_cast<s64>(static_cast<u32>(timeMs - StartTime)) + TimeDisplacement;
	if (elapsed < 0)
		elapsed = 0;
	f64 t = static_cast<f64>(elapsed) / static_cast<f64>(TimeNeeded);

	const bool closed = path->isClosedCircle();
	if (t > 1.0 && !closed)
	{
		switch (WhenEndReached)
		{
		case EEM_START_AGAIN:
			t -= floor(t);
			break;
		case EEM_SWITCH_TO_CAMERA:
			t = 1.0;
			if (!EndSwitchDone)
			{
				EndSwitchDone = true;
				switchToCamera();
			}
			break;
		default:
			t = 1.0;
			break;
		}
	}
	else
		EndSwitchDone = false;
	// A closed path wraps at 1: reducing here keeps the float parameter precise on long runs.
	if (closed)
		t -= floor(t);

	const core::vector3df pos = path->getPathPoint(static_cast<f32>(t), false);
	node->setPosition(pos);

	if (LookIntoMovementDirection && path->getPointCount())
	{
		const core::vector3df ahead = path->getPathPoint(static_cast<f32>(t + LOOK_AHEAD), false);
		if (ahead.getDistanceFrom(pos) > MIN_LOOK_DISTANCE)
		{
			core::vector3df dir = ahead - pos;
			dir.setLength(100.0f);
			scene::ICameraSceneNode* camera = IsCamera ? dynamic_cast<scene::ICameraSceneNode*>(node) : 0;
			if (camera)
				camera->setTarget(pos + dir);
			else
			{
				core::matrix4 facing;
				facing.setRotationDegrees(dir.getHorizontalAngle());
				core::matrix4 additional;
				additional.setRotationDegrees(AdditionalRotation);
				node->setRotation((facing * additional).getRotationDegrees());
			}
		}
	}
	path->drop();
}

scene::ISceneNodeAnimator* CVexelAnimatorFollowPath::createClone(scene::ISceneNode* node, scene::ISceneManager* newManager)
{
	CVexelAnimatorFollowPath* clone = new CVexelAnimatorFollowPath(SceneManager);
	clone->PathToFollow = PathToFollow;
	clone->setPathNode(getPathNode());
	return clone;
}

void CVexelAnimatorFollowPath::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	if (SceneManager)
	{
		const CNodeNameList paths(SceneManager, VEXEL_NODE_PATH);
		out->addEnum("PathToFollow", PathToFollow.c_str(), paths.getLiterals());
	}
	else
		out->addString("PathToFollow", PathToFollow.c_str());
	out->addInt("TimeNeeded(ms)", TimeNeeded);
	out->addBool("LookIntoMovementDirection", LookIntoMovementDirection);
	// Which of the others matter depends on the node, the path found and the end mode; the payload holds
	// them all.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	if ((LookIntoMovementDirection && !IsCamera) || every)
		out->addVector3d("AdditionalRotation", AdditionalRotation);
	if (IsCamera || every)
		out->addBool("OnlyMoveWhenCameraActive", OnlyMoveWhenCameraActive);
	if (!IsCamera || !OnlyMoveWhenCameraActive || every)
		out->addInt("TimeDisplacement", TimeDisplacement);
	const CVexelPathSceneNode* path = getPathNode();
	if (!path || !path->isClosedCircle() || every)
	{
		const u32 mode = WhenEndReached < END_MODE_COUNT ? WhenEndReached : static_cast<u32>(EEM_STOP);
		out->addEnum("WhenEndReached", END_MODE_NAMES[mode], END_MODE_NAMES);
	}
	if (WhenEndReached == EEM_SWITCH_TO_CAMERA || every)
	{
		if (SceneManager)
		{
			const CNodeNameList cameras(SceneManager, VEXEL_NODE_CAMERA);
			out->addEnum("Camera", Camera.c_str(), cameras.getLiterals());
		}
		else
			out->addString("Camera", Camera.c_str());
	}
	// An end mode the list does not name is shown as "Stop".
	if (CVexelNodeAttributes::wantsDocumentFields(options))
		out->addInt("Stored WhenEndReached", WhenEndReached);
}

void CVexelAnimatorFollowPath::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("PathToFollow"))
		PathToFollow = in->getAttributeAsString("PathToFollow");
	if (in->existsAttribute("TimeNeeded(ms)"))
		TimeNeeded = in->getAttributeAsInt("TimeNeeded(ms)");
	if (in->existsAttribute("LookIntoMovementDirection"))
		LookIntoMovementDirection = in->getAttributeAsBool("LookIntoMovementDirection");
	if (in->existsAttribute("AdditionalRotation"))
	{
		const core::vector3df rotation = in->getAttributeAsVector3d("AdditionalRotation");
		if (isFiniteVector(rotation))
			AdditionalRotation = rotation;
	}
	if (in->existsAttribute("OnlyMoveWhenCameraActive"))
		OnlyMoveWhenCameraActive = in->getAttributeAsBool("OnlyMoveWhenCameraActive");
	if (in->existsAttribute("TimeDisplacement"))
		TimeDisplacement = in->getAttributeAsInt("TimeDisplacement");
	if (in->existsAttribute("WhenEndReached"))
	{
		s32 mode = -1;
		if (in->getAttributeType("WhenEndReached") == io::EAT_ENUM)
			mode = in->getAttributeAsEnumeration("WhenEndReached", END_MODE_NAMES);
		else
			mode = in->getAttributeAsInt("WhenEndReached");
		if (mode >= 0 && mode < static_cast<s32>(END_MODE_COUNT))
			WhenEndReached = static_cast<u8>(mode);
	}
	if (in->existsAttribute("Camera"))
		Camera = in->getAttributeAsString("Camera");
	if (CVexelNodeAttributes::wantsDocumentFields(options) && in->existsAttribute("Stored WhenEndReached"))
		WhenEndReached = static_cast<u8>(in->getAttributeAsInt("Stored WhenEndReached"));

	PathLookupFailed = false;
	// The name is looked up again: the same path goes on where it was, another one (or none) starts over.
	updatePathReference();
	if (PathToFollow.size() == 0 || !SceneManager)
		setPathNode(0);
	else
		lookUpPath();
}

void CVexelAnimatorFollowPath::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(TimeNeeded);
	writer->writeBool(LookIntoMovementDirection);
	writer->writeString(PathToFollow);
	writer->writeBool(OnlyMoveWhenCameraActive);
	writer->writeVector3(AdditionalRotation);
	writer->writeByte(WhenEndReached);
	writer->writeString(Camera);
	writer->writeInt(TimeDisplacement != 0 ? static_cast<s32>(PAYLOAD_FLAG_TIME_DISPLACEMENT) : 0);
	if (TimeDisplacement != 0)
		writer->writeInt(TimeDisplacement);
}

void CVexelAnimatorFollowPath::readData(CVexelDeserializer* reader)
{
	PathLookupFailed = false;
	setPathNode(0);
	if (reader->getBytesLeft() < 4)
		return;
	TimeNeeded = reader->readInt();
	if (reader->getBytesLeft() < 1)
		return;
	LookIntoMovementDirection = reader->readBool();
	if (reader->getBytesLeft() < 4 || !reader->readString(PathToFollow))
		return;
	if (reader->getBytesLeft() < 1)
		return;
	OnlyMoveWhenCameraActive = reader->readBool();
	if (reader->getBytesLeft() < 12)
		return;
	const core::vector3df rotation = reader->readVector3();
	if (isFiniteVector(rotation))
		AdditionalRotation = rotation;
	if (reader->getBytesLeft() < 1)
		return;
	WhenEndReached = reader->readByte();
	if (reader->getBytesLeft() < 4 || !reader->readString(Camera))
		return;
	if (reader->getBytesLeft() < 4)
		return;
	const u32 flags = reader->readUInt();
	if ((flags & PAYLOAD_FLAG_TIME_DISPLACEMENT) && reader->getBytesLeft() >= 4)
		TimeDisplacement = reader->readInt();
}

} // namespace prismora
