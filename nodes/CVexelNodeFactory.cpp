/*
 * Builds scene nodes from document records by looking up the record's numeric type code in one
 * static table. A row ties the code to a class name, a create function and a rule for the header's
 * position. The create method finds the row, calls its function and then sets the position itself
 * only where the rule asks for that. Tools can walk the same rows by index.
 */
#include "nodes/CVexelNodeFactory.h"

#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexel3DSoundSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelBillboardSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelHotspotNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"
#include "nodes/CVexelPathSceneNode.h"
#include "nodes/CVexelSkyBoxSceneNode.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// One row per node class; classes that are not built yet have no row, so their records are skipped
// like unknown codes. The last row only ends the table.
const CVexelNodeFactory::SEntry entries[] = {
	{ VEXEL_NODE_CAMERA, "CVexelCameraSceneNode", VEXEL_POSITION_PASSED, &CVexelCameraSceneNode::createFromRecord },
	{ VEXEL_NODE_LIGHT, "CVexelLightSceneNode", VEXEL_POSITION_PASSED, &CVexelLightSceneNode::createFromRecord },
	{ VEXEL_NODE_MESH, "CVexelMeshSceneNode", VEXEL_POSITION_PASSED, &CVexelMeshSceneNode::createFromRecord },
	{ VEXEL_NODE_ANIMATED_MESH, "CVexelAnimatedMeshSceneNode", VEXEL_POSITION_SET_AFTERWARDS,
		&CVexelAnimatedMeshSceneNode::createFromRecord },
	{ VEXEL_NODE_SKY_BOX, "CVexelSkyBoxSceneNode", VEXEL_POSITION_NOT_APPLIED, &CVexelSkyBoxSceneNode::createFromRecord },
	{ VEXEL_NODE_DUMMY_TRANSFORMATION, "CVexelDummyTransformationSceneNode", VEXEL_POSITION_NOT_APPLIED,
		&CVexelDummyTransformationSceneNode::createFromRecord },
	{ VEXEL_NODE_BILLBOARD, "CVexelBillboardSceneNode", VEXEL_POSITION_PASSED, &CVexelBillboardSceneNode::createFromRecord },
	{ VEXEL_NODE_PATH, "CVexelPathSceneNode", VEXEL_POSITION_PASSED, &CVexelPathSceneNode::createFromRecord },
	{ VEXEL_NODE_PARTICLE_SYSTEM, "CVexelParticleSystemSceneNode", VEXEL_POSITION_PASSED,
		&CVexelParticleSystemSceneNode::createFromRecord },
	{ VEXEL_NODE_2D_OVERLAY, "CVexel2DOverlayNode", VEXEL_POSITION_PASSED, &CVexel2DOverlayNode::createFromRecord },
	{ VEXEL_NODE_2D_MOBILE_INPUT, "CVexel2DMobileInputNode", VEXEL_POSITION_PASSED,
		&CVexel2DMobileInputNode::createFromRecord },
	{ VEXEL_NODE_HOTSPOT, "CVexelHotspotNode", VEXEL_POSITION_PASSED, &CVexelHotspotNode::createFromRecord },
	{ VEXEL_NODE_3D_SOUND, "CVexel3DSoundSceneNode", VEXEL_POSITION_SET_AFTERWARDS,
		&CVexel3DSoundSceneNode::createFromRecord },
	{ 0, 0, VEXEL_POSITION_NOT_APPLIED, 0 },
};
// The closing row is left out of the count: 14 rows in the array give 13 entries.
const u32 entryCount = sizeof(entries) / sizeof(entries[0]) - 1;
} // namespace

const CVexelNodeFactory::SEntry* CVexelNodeFactory::find(u32 type)
{
	// The search stops before the closing row, so it cannot hand out the row whose Create is null.
	for (u32 i = 0; i < entryCount; ++i)
		if (entries[i].Type == type)
			return &entries[i];
	return 0;
}

u32 CVexelNodeFactory::getEntryCount()
{
	return entryCount;
}

const CVexelNodeFactory::SEntry& CVexelNodeFactory::getEntry(u32 index)
{
	// An index past the end yields the closing row, whose ClassName and Create are null, so the
	// reference is valid for every index.
	return entries[index < entryCount ? index : entryCount];
}

SVexelCreatedNode CVexelNodeFactory::create(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	// Both pointers start as null, which is what the caller gets for an unknown code.
	SVexelCreatedNode created = { 0, 0 };
	const SEntry* entry = find(header.Type);
	if (!entry)
		return created;
	created = entry->Create(parent, manager, header, reader);
	// Only this rule needs work here: with VEXEL_POSITION_PASSED the create function has the
	// position from the header, and with VEXEL_POSITION_NOT_APPLIED it must stay unused.
	if (created.Node && entry->Position == VEXEL_POSITION_SET_AFTERWARDS)
		created.Node->setPosition(header.Position);
	return created;
}

} // namespace prismora
