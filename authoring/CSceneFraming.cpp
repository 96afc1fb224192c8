#include "authoring/CSceneFraming.h"

#include "document/CVexel3DScene.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{

bool hasNodeOfType(scene::ISceneNode* node, u32 type)
{
	if (static_cast<u32>(node->getType()) == type)
		return true;
	for (scene::ISceneNode* child : node->getChildren())
		if (hasNodeOfType(child, type))
			return true;
	return false;
}

void addBoxes(scene::ISceneNode* node, core::aabbox3df& box, bool& found)
{
	const u32 type = static_cast<u32>(node->getType());
	if (type == VEXEL_NODE_MESH || type == VEXEL_NODE_ANIMATED_MESH)
	{
		core::aabbox3df own = node->getBoundingBox();
		node->getAbsoluteTransformation().transformBoxEx(own);
		if (found)
			box.addInternalBox(own);
		else
			box = own;
		found = true;
	}
	for (scene::ISceneNode* child : node->getChildren())
		addBoxes(child, box, found);
}

//! Adds the area-weighted normals of a node's static mesh triangles (world space): their sum points to the
//! side an open model is meant to be seen from; a closed one's is near nothing.
void addFacing(scene::ISceneNode* node, core::vector3df& facing, f32& area)
{
	const u32 type = static_cast<u32>(node->getType());
	scene::IMesh* mesh = 0;
	if (type == VEXEL_NODE_MESH)
		mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
	else if (type == VEXEL_NODE_ANIMATED_MESH)
		mesh = static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh()
			? static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh()->getMesh(0)
			: 0;
	const core::matrix4& transform = node->getAbsoluteTransformation();
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (buffer->getIndexType() != video::EIT_16BIT)
			continue;
		const u16* indices = buffer->getIndices();
		for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3)
		{
			if (indices[i] >= buffer->getVertexCount() || indices[i + 1] >= buffer->getVertexCount() ||
				indices[i + 2] >= buffer->getVertexCount())
				continue;
			core::vector3df corners[3];
			for (u32 k = 0; k < 3; ++k)
				transform.transformVect(corners[k], buffer->getPosition(indices[i + k]));
			// Front faces run clockwise seen from their side: (b - a) × (c - a) points there.
			const core::vector3df normal = (corners[1] - corners[0]).crossProduct(corners[2] - corners[0]);
			facing += normal;
			area += normal.getLength();
		}
	}
	for (scene::ISceneNode* child : node->getChildren())
		addFacing(child, facing, area);
}

void updatePositions(scene::ISceneNode* node)
{
	node->updateAbsolutePosition();
	for (scene::ISceneNode* child : node->getChildren())
		updatePositions(child);
}

} // namespace

bool CSceneFraming::getModelBox(scene::ISceneNode* root, core::aabbox3df& box)
{
	bool found = false;
	updatePositions(root);
	addBoxes(root, box, found);
	return found;
}

bool CSceneFraming::frame(CVexel3DScene* scene)
{
	scene::ISceneManager* manager = scene ? scene->getSceneManager() : 0;
	core::aabbox3df box;
	if (!manager || !getModelBox(manager->getRootSceneNode(), box))
		return false;
	const core::vector3df centre = box.getCenter();
	const f32 radius = core::max_(box.getExtent().getLength() / 2.0f, 0.001f);
	// From the front, a little from the left and above; an open model (a shell seen from one side) from
	// the side its faces face.
	core::vector3df from(-0.45f, 0.35f, -1.0f);
	core::vector3df facing(0, 0, 0);
	f32 area = 0;
	addFacing(manager->getRootSceneNode(), facing, area);
	if (area > 0 && facing.getLength() > 0.1f * area)
	{
		facing.normalize();
		from = facing * 2.0f + from.normalize() * 0.5f;
	}
	from.normalize();
	// Close enough that the box fills the view: each corner inside 90% of the 72 degrees a camera sees
	// vertically and of the wider angle it sees across at 4:3.
	const core::vector3df view = -from;
	core::vector3df up = core::vector3df(0, 1, 0) - view * view.Y;
	if (up.getLengthSQ() < 1e-6f)
		up = core::vector3df(0, 0, 1) - view * view.Z;
	up.normalize();
	const core::vector3df right = up.crossProduct(view);
	const f32 tanVertical = 0.9f * tanf(36.0f * core::DEGTORAD);
	const f32 tanAcross = tanVertical * 4.0f / 3.0f;
	core::vector3df corners[8];
	box.getEdges(corners);
	f32 distance = 0.05f * radius;
	f32 nearest = 0, farthest = 0;
	for (const core::vector3df& corner : corners)
	{
		const core::vector3df offset = corner - centre;
		const f32 along = offset.dotProduct(view);
		distance = core::max_(distance, fabsf(offset.dotProduct(up)) / tanVertical - along,
			fabsf(offset.dotProduct(right)) / tanAcross - along);
		distance = core::max_(distance, 0.05f * radius - along);
		nearest = core::min_(nearest, along);
		farthest = core::max_(farthest, along);
	}
	const core::vector3df position = centre + from * distance;
	scene->DefaultCameraPosition = position;
	scene->DefaultCameraTarget = centre;
	scene::ISceneNode* root = manager->getRootSceneNode();
	if (!hasNodeOfType(root, VEXEL_NODE_CAMERA))
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(root, manager, -1, position, centre);
		camera->setName("Camera");
		camera->setActive(true);
		// Planes fitted to the model, so that a tiny one is not cut by a near plane of 1 unit.
		camera->setNearValue((distance + nearest) / 2.0f);
		camera->setFarValue(distance + farthest + 10.0f * radius);
		camera->drop();
	}
	if (!hasNodeOfType(root, VEXEL_NODE_LIGHT))
	{
		manager->setAmbientLight(video::SColorf(0.45f, 0.45f, 0.45f));
		CVexelLightSceneNode* light = new CVexelLightSceneNode(root, manager, -1, position,
			video::SColorf(0.75f, 0.75f, 0.75f), 4.0f * radius);
		light->setName("Light");
		light->setLightType(video::ELT_DIRECTIONAL);
		// From the camera's side and above it, whichever side the camera looks from.
		core::vector3df toward = -(from + core::vector3df(0, 0.6f, 0));
		light->setRotation(toward.getHorizontalAngle());
		light->drop();
	}
	return true;
}

} // namespace prismora
