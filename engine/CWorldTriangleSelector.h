#ifndef PRISMORA_C_WORLD_TRIANGLE_SELECTOR_H
#define PRISMORA_C_WORLD_TRIANGLE_SELECTOR_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

class CStaticNodeTriangleSelector;
class CStaticTriangleWorld;

//! The collision world of a scene: one child selector per collidable node, each knowing its node.
/** Beyond Irrlicht's meta selector it can leave out one node's children from the triangle queries (so a
node does not collide with itself), tells which node a ray actually hit, and lets deleted nodes leave the
world. Child selectors are grabbed; their nodes are not (the deletion path takes them out first).

Static nodes (addStaticNode) share one CStaticTriangleWorld: adding them copies nothing, and the trees over
their triangles are built chunk by chunk at the first query that reaches each, so activating a scene costs
a read of its vertices.
Their child selector is a view on that world. A static node whose absolute transformation changes later
leaves the static world at the next refreshMovedNodes and collides through a selector of its own from then
on; one whose mesh buffers change has its trees rebuilt from them at the next query after that. */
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

	//! Adds the node's mesh at its current absolute transformation to the static world and the node's view
	//! selector as a child; returns it (owned by the world: grab to keep), or 0 without node or mesh.
	irr::scene::ITriangleSelector* addStaticNode(irr::scene::ISceneNode* node, irr::scene::IMesh* mesh);
	//! Builds every static node's trees now; the queries build the ones they reach otherwise.
	void buildStaticWorld() const;
	//! Static nodes whose absolute transformation left the one they were added at move out of the static
	//! world to a selector of their own; static nodes whose mesh buffers changed are measured again. Called
	//! once a frame, before the nodes animate; returns how many moved out.
	irr::u32 refreshMovedNodes();
	//! Bytes of the static world, the trees built so far included.
	size_t getStaticWorldMemoryUse() const;
	//! The static nodes' shared triangles.
	const CStaticTriangleWorld& getStaticWorld() const { return *Static; }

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
		//! Index of the static node in the static world, -1 for a node with a selector of its own.
		irr::s32 Owner;
	};

	bool isIgnored(const SChild& child) const { return NodeToIgnore && child.Node == NodeToIgnore; }
	//! True when the static world answers for the child, so its own selector is not asked.
	bool isInTree(const SChild& child) const { return child.Owner >= 0 && OwnerInTree[child.Owner]; }
	//! True when the static world's triangles of owner take part in a query now.
	bool isOwnerQueried(irr::u32 owner) const
	{
		return OwnerInTree[owner] && !(NodeToIgnore && OwnerNodes[owner] == NodeToIgnore);
	}
	void leaveTree(const SChild& child);

	irr::core::array<SChild> Children;
	irr::scene::ISceneNode* NodeToIgnore;
	CStaticTriangleWorld* Static;
	//! Per owner of the static world: whether its triangles still count, its node and its view selector.
	std::vector<bool> OwnerInTree;
	std::vector<irr::scene::ISceneNode*> OwnerNodes;
	std::vector<CStaticNodeTriangleSelector*> OwnerViews;
	//! Triangles the static world answers for now, so counting the world does not ask every view.
	irr::s32 TreeTriangleCount;
	//! Children the static world does not answer for; -1 when to be counted again (after any change).
	mutable irr::s32 ChildrenOutsideTree = -1;
	//! Scratch for getCollisionPoint, kept to spare an allocation per ray.
	mutable irr::core::array<irr::core::triangle3df> Scratch;
};

} // namespace prismora

#endif
