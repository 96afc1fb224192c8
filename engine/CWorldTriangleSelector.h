#ifndef PRISMORA_C_WORLD_TRIANGLE_SELECTOR_H
#define PRISMORA_C_WORLD_TRIANGLE_SELECTOR_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

class CStaticNodeTriangleSelector;
class CTriangleBvh;

//! The collision world of a scene: one child selector per collidable node, each knowing its node.
/** Beyond Irrlicht's meta selector it can leave out one node's children from the triangle queries (so a
node does not collide with itself), tells which node a ray actually hit, and lets deleted nodes leave the
world. Child selectors are grabbed; their nodes are not (the deletion path takes them out first).

Static nodes (addStaticNode) have their triangles baked in world space into one shared hierarchy, so the
box and line queries of the whole static world cost one tree walk instead of one per node. Their child
selector is a view on that tree. A static node whose absolute transformation changes later leaves the tree
at the next refreshMovedNodes and collides through a selector of its own from then on. */
class CWorldTriangleSelector : public irr::scene::IMetaTriangleSelector
{
public:
	CWorldTriangleSelector();
	~CWorldTriangleSelector() override;

	//! Adds a child for the node the selector reports for its first triangle.
	void addTriangleSelector(irr::scene::ITriangleSelector* toAdd) override;
	//! Adds a child created for node. Null selectors and the world itself are refused.
	void addTriangleSelector(irr::scene::ITriangleSelector* toAdd, irr::scene::ISceneNode* node);
	//! Removes the first child with this selector.
	bool removeTriangleSelector(irr::scene::ITriangleSelector* toRemove) override;
	void removeAllTriangleSelectors() override;

	//! Bakes the node's mesh at its current absolute transformation into the shared tree and adds the node's
	//! view selector as a child; returns it (owned by the world: grab to keep), or 0 once the tree is built.
	irr::scene::ITriangleSelector* addStaticNode(irr::scene::ISceneNode* node, irr::scene::IMesh* mesh);
	//! Makes room in the shared tree for this many static triangles before addStaticNode.
	void reserveStaticTriangles(irr::u32 triangleCount);
	//! Builds the shared tree over the static nodes added; the first query builds it otherwise.
	void buildStaticWorld() const;
	//! Static nodes whose absolute transformation left the baked one move out of the tree to a selector of
	//! their own. Called once a frame, before the nodes animate; returns how many moved out.
	irr::u32 refreshMovedNodes();
	//! Bytes of the shared tree, triangles included.
	size_t getStaticWorldMemoryUse() const;

	//! Takes out the children of the node and of all its descendants; returns how many went.
	irr::u32 removeSelectorsOfNode(irr::scene::ISceneNode* node);

	//! While set, the triangle queries and getCollisionPoint leave out the children of this node. 0 restores.
	void setNodeToIgnore(irr::scene::ISceneNode* node) { NodeToIgnore = node; }
	irr::scene::ISceneNode* getNodeToIgnore() const { return NodeToIgnore; }

	//! Nearest hit of the segment ray, with the node whose child owns the triangle hit.
	/** Irrlicht's collision manager names the wrong node for a meta selector, so each child is tested on
	its own. False and outputs untouched when nothing is hit. */
	bool getCollisionPoint(const irr::core::line3df& ray, irr::core::vector3df& outPoint,
		irr::core::triangle3df& outTriangle, irr::scene::ISceneNode*& outNode) const;

	//! All children's triangles, whatever node is ignored.
	irr::s32 getTriangleCount() const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::matrix4* transform = 0) const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::aabbox3d<irr::f32>& box, const irr::core::matrix4* transform = 0) const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::line3d<irr::f32>& line, const irr::core::matrix4* transform = 0) const override;
	//! Node of the child owning triangle index of all children's triangles in child order (as
	//! getTriangleCount counts them, ignoring nothing); 0 past the end.
	irr::scene::ISceneNode* getSceneNodeForTriangle(irr::u32 triangleIndex) const override;
	irr::u32 getSelectorCount() const override { return Children.size(); }
	irr::scene::ITriangleSelector* getSelector(irr::u32 index) override;
	const irr::scene::ITriangleSelector* getSelector(irr::u32 index) const override;
	//! Node of a child, 0 past the end.
	irr::scene::ISceneNode* getSelectorNode(irr::u32 index) const;

private:
	struct SChild
	{
		irr::scene::ITriangleSelector* Selector;
		irr::scene::ISceneNode* Node;
		//! Index of the static node in the shared tree, -1 for a node with a selector of its own.
		irr::s32 Owner;
	};

	bool isIgnored(const SChild& child) const { return NodeToIgnore && child.Node == NodeToIgnore; }
	//! True when the shared tree answers for the child, so its own selector is not asked.
	bool isInTree(const SChild& child) const { return child.Owner >= 0 && OwnerInTree[child.Owner]; }
	//! True when the tree's triangles of owner take part in a query now.
	bool isOwnerQueried(irr::u32 owner) const
	{
		return OwnerInTree[owner] && !(NodeToIgnore && OwnerNodes[owner] == NodeToIgnore);
	}
	void leaveTree(const SChild& child);

	irr::core::array<SChild> Children;
	irr::scene::ISceneNode* NodeToIgnore;
	CTriangleBvh* Bvh;
	//! Per owner of the tree: whether its triangles still count, its node and its view selector.
	std::vector<bool> OwnerInTree;
	std::vector<irr::scene::ISceneNode*> OwnerNodes;
	std::vector<CStaticNodeTriangleSelector*> OwnerViews;
	//! Triangles the tree answers for now, so counting the world does not ask every view.
	irr::s32 TreeTriangleCount;
	//! Scratch for getCollisionPoint, kept to spare an allocation per ray.
	mutable irr::core::array<irr::core::triangle3df> Scratch;
};

} // namespace prismora

#endif
