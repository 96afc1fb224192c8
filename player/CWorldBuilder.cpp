#include "player/CWorldBuilder.h"

#include "engine/CMeshBufferIndexCheck.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

CWorldTriangleSelector* CWorldBuilder::build(scene::ISceneManager* sceneManager)
{
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	scene::ISceneNode* root = sceneManager->getRootSceneNode();
	// Static nodes are taken where they stand, so the transformations must be current first.
	updateAbsolutePositions(root);
	core::array<scene::ISceneNode*> meshNodes;
	sceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH), meshNodes);
	for (u32 i = 0; i < meshNodes.size(); ++i)
	{
		CVexelMeshSceneNode* node = static_cast<CVexelMeshSceneNode*>(meshNodes[i]);
		scene::IMesh* mesh = node->getMesh();
		if (!node->isCollisionEnabled() || !mesh)
			continue;
		scene::ITriangleSelector* selector = 0;
		if (isStaticNode(node, root))
		{
			selector = world->addStaticNode(node, mesh);
			if (selector)
				selector->grab();
		}
		else
		{
			u32 polygons = 0;
			for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
				polygons += mesh->getMeshBuffer(b)->getIndexCount() / 3;
			// Small meshes are cheaper to test whole than through an octree.
			scene::IMesh* selectable = CMeshBufferIndexCheck::grabSelectableMesh(mesh);
			selector = polygons < 65 ? sceneManager->createTriangleSelector(selectable, node)
				: sceneManager->createOctreeTriangleSelector(selectable, node, 32);
			selectable->drop();
			if (selector)
				world->addTriangleSelector(selector, node);
		}
		if (!selector)
			continue;
		if (!node->getTriangleSelector())
			node->setTriangleSelector(selector);
		selector->drop();
	}
	// Nothing more: each static node's hierarchy is built at the first query that reaches it.
	return world;
}

bool CWorldBuilder::isStaticNode(const scene::ISceneNode* node, const scene::ISceneNode* root)
{
	// Any behavior on the node or above it may move it; only nodes without any are baked. Nodes moved
	// otherwise (scripts, actions) leave the baked world on the next frame.
	for (const scene::ISceneNode* n = node; n && n != root; n = n->getParent())
		if (!n->getAnimators().empty())
			return false;
	return true;
}

void CWorldBuilder::updateAbsolutePositions(scene::ISceneNode* node)
{
	node->updateAbsolutePosition();
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		updateAbsolutePositions(*it);
}

} // namespace prismora
