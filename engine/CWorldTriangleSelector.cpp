/*
 * Answers collision queries for a scene by asking two sources in turn: the shared static world,
 * for owners still in it, and then the selectors of all other children. Children is the master
 * list, while vectors indexed by owner number say which static nodes the shared world still speaks
 * for. A static child keeps its place in the list when it moves out, and from then on its view is
 * queried like an ordinary selector. TreeTriangleCount and ChildrenOutsideTree are running totals
 * that every change of membership has to keep in step. refreshMovedNodes must run after nodes
 * move, or queries go on using the old placement.
 */
#include "engine/CWorldTriangleSelector.h"

#include "engine/CMeshBufferIndexCheck.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CStaticNodeTriangleSelector.h"
#include "engine/CStaticTriangleWorld.h"

using namespace irr;

namespace prismora
{

namespace
{

//! Meshes below this many triangles are cheaper to test whole than through an octree.
const u32 OCTREE_MIN_TRIANGLES = 65;

// Exact comparison without tolerance, so the smallest drift in one element counts as a move. A NaN
// element differs even from itself.
bool sameMatrix(const core::matrix4& a, const core::matrix4& b)
{
	for (u32 i = 0; i < 16; ++i)
		if (a[i] != b[i])
			return false;
	return true;
}

u32 triangleCountOf(const scene::IMesh* mesh)
{
	// Divides per buffer, so leftover indices never join across buffers: 7 and 5 indices give 2 +
	// 1 = 3 triangles, not 4.
	u32 count = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		count += mesh->getMeshBuffer(b)->getIndexCount() / 3;
	return count;
}

} // namespace

CWorldTriangleSelector::CWorldTriangleSelector() : NodeToIgnore(0), Static(new CStaticTriangleWorld()), TreeTriangleCount(0)
{
}

CWorldTriangleSelector::~CWorldTriangleSelector()
{
	// The views go first, while the static world they were created on is still held here.
	removeAllTriangleSelectors();
	Static->drop();
}

scene::ITriangleSelector* CWorldTriangleSelector::addStaticNode(scene::ISceneNode* node, scene::IMesh* mesh)
{
	if (!node || !mesh)
		return 0;
	const u32 owner = Static->addMesh(mesh, node->getAbsoluteTransformation());
	// The reference from new passes to Children without a grab; removing the child drops it.
	CStaticNodeTriangleSelector* view = new CStaticNodeTriangleSelector(Static, owner, node, mesh);
	// The three owner vectors are indexed by the number addMesh returned, so they must grow
	// together, one entry for each owner.
	OwnerInTree.push_back(true);
	TreeTriangleCount += view->getTriangleCount();
	OwnerNodes.push_back(node);
	OwnerViews.push_back(view);
	SChild child;
	child.Selector = view;
	child.Node = node;
	child.Owner = static_cast<s32>(owner);
	Children.push_back(child);
	ChildrenOutsideTree = -1;
	return view;
}

void CWorldTriangleSelector::buildStaticWorld() const
{
	Static->buildAll();
}

size_t CWorldTriangleSelector::getStaticWorldMemoryUse() const
{
	return Static->getMemoryUse();
}

u32 CWorldTriangleSelector::refreshMovedNodes()
{
	u32 moved = 0;
	for (u32 owner = 0; owner < OwnerViews.size(); ++owner)
	{
		// Also keeps removed owners out: leaveTree nulls their view, which would be dereferenced
		// below.
		if (!OwnerInTree[owner])
			continue;
		CStaticNodeTriangleSelector* view = OwnerViews[owner];
		scene::ISceneNode* node = view->getNode();
		if (sameMatrix(node->getAbsoluteTransformation(), view->getBakedTransform()))
		{
			// A script may have changed the mesh: the owner's chunk trees are made again from it.
			const s32 before = view->getTriangleCount();
			// Only the difference is added, since the old count is already in the total: a mesh
			// going from 100 to 80 triangles adds -20.
			if (Static->refreshOwner(owner))
				TreeTriangleCount += view->getTriangleCount() - before;
			continue;
		}
		// Same kind of selector as a moving node gets, following the node from now on.
		scene::ISceneManager* manager = node->getSceneManager();
		// A script may have left indices past the vertices: those buffers are left out.
		scene::IMesh* mesh = CMeshBufferIndexCheck::grabSelectableMesh(view->getMesh());
		// A mesh of 64 triangles gets the plain selector, one of 65 the octree.
		scene::ITriangleSelector* own = !manager || !mesh ? 0
			: triangleCountOf(mesh) < OCTREE_MIN_TRIANGLES ? manager->createTriangleSelector(mesh, node)
			: manager->createOctreeTriangleSelector(mesh, node, 32);
		if (mesh)
			mesh->drop();
		// Without a replacement the owner stays in the static world at its old placement and is
		// tried again on the next call.
		if (!own)
			continue;
		// Read before setFallback, so that what leaves the total is the view's count as a static
		// owner.
		TreeTriangleCount -= view->getTriangleCount();
		view->setFallback(own);
		own->drop();
		OwnerInTree[owner] = false;
		ChildrenOutsideTree = -1;
		++moved;
	}
	return moved;
}

// Must run before the child's selector is dropped, because it may ask it for its count. The
// owner's slots are cleared rather than erased, so the numbers of later owners stay valid.
void CWorldTriangleSelector::leaveTree(const SChild& child)
{
	if (child.Owner < 0)
		return;
	// An owner that moved out earlier was already subtracted by refreshMovedNodes; subtracting
	// again would make the total too small.
	if (OwnerInTree[child.Owner])
		TreeTriangleCount -= child.Selector->getTriangleCount();
	OwnerInTree[child.Owner] = false;
	ChildrenOutsideTree = -1;
	// The view may outlive the world in the node; the node is not the world's to keep track of then.
	OwnerViews[child.Owner] = 0;
	OwnerNodes[child.Owner] = 0;
}

void CWorldTriangleSelector::addTriangleSelector(scene::ITriangleSelector* toAdd)
{
	if (!toAdd)
		return;
	// Irrlicht's plain and octree selectors report their one node for any index.
	addTriangleSelector(toAdd, toAdd->getSceneNodeForTriangle(0));
}

void CWorldTriangleSelector::addTriangleSelector(scene::ITriangleSelector* toAdd, scene::ISceneNode* node)
{
	// The world as its own child would make every query that reaches it recurse without end.
	if (!toAdd || toAdd == this)
		return;
	SChild child;
	child.Selector = toAdd;
	child.Node = node;
	child.Owner = -1;
	toAdd->grab();
	Children.push_back(child);
	ChildrenOutsideTree = -1;
}

bool CWorldTriangleSelector::removeTriangleSelector(scene::ITriangleSelector* toRemove)
{
	for (u32 i = 0; i < Children.size(); ++i)
		if (Children[i].Selector == toRemove)
		{
			// Copied out because erase destroys the entry, and the drop has to wait until the list
			// and totals are consistent.
			scene::ITriangleSelector* selector = Children[i].Selector;
			leaveTree(Children[i]);
			Children.erase(i);
			ChildrenOutsideTree = -1;
			selector->drop();
			return true;
		}
	return false;
}

void CWorldTriangleSelector::removeAllTriangleSelectors()
{
	// Swapping the list out leaves the world empty before the first drop, so a destructor that
	// calls back finds no half-removed children.
	core::array<SChild> children;
	children.swap(Children);
	ChildrenOutsideTree = -1;
	for (u32 i = 0; i < children.size(); ++i)
		leaveTree(children[i]);
	for (u32 i = 0; i < children.size(); ++i)
		children[i].Selector->drop();
}

u32 CWorldTriangleSelector::removeSelectorsOfNode(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	const std::vector<scene::ISceneNode*> gone = CSceneNodeLookup::sortedSubtree(node);
	// A pointer left to a deleted node could later match a new node at the same address and hide
	// it from queries.
	if (CSceneNodeLookup::isInSortedSet(gone, NodeToIgnore))
		NodeToIgnore = 0;
	core::array<scene::ITriangleSelector*> removed;
	// The index advances only when nothing is erased, since erase shifts the next child into the
	// current place.
	for (u32 i = 0; i < Children.size();)
	{
		if (Children[i].Node && CSceneNodeLookup::isInSortedSet(gone, Children[i].Node))
		{
			removed.push_back(Children[i].Selector);
			leaveTree(Children[i]);
			Children.erase(i);
			ChildrenOutsideTree = -1;
		}
		else
			++i;
	}
	// Dropped only after the list is consistent: a selector's destructor may reach back here.
	for (u32 i = 0; i < removed.size(); ++i)
		removed[i]->drop();
	return removed.size();
}

bool CWorldTriangleSelector::getCollisionPoint(const core::line3df& ray, core::vector3df& outPoint,
	core::triangle3df& outTriangle, scene::ISceneNode*& outNode) const
{
	bool found = false;
	f64 nearest = 0;
	// Keeps the nearest hit by squared distance from the ray's start. The comparison is strict, so
	// of equally near hits the first one considered wins, which puts static triangles ahead of the
	// other children.
	auto consider = [&](const core::triangle3df& triangle, scene::ISceneNode* node) {
		core::vector3df point;
		if (!triangle.getIntersectionWithLimitedLine(ray, point))
			return;
		const f64 distance = point.getDistanceFromSQ(ray.start);
		if (!found || distance < nearest)
		{
			found = true;
			nearest = distance;
			outPoint = point;
			outTriangle = triangle;
			outNode = node;
		}
	};
	CStaticTriangleWorld::SOutputMatrix matrix;
	Static->visitLine(ray, [this](u32 owner) { return isOwnerQueried(owner); }, [&](u32 owner, u32 i) {
		core::triangle3df triangle;
		s32 written = 0;
		Static->writeTriangle(owner, i, 0, matrix, &triangle, 1, written);
		consider(triangle, OwnerNodes[owner]);
	});
	for (u32 i = 0; i < Children.size(); ++i)
	{
		const SChild& child = Children[i];
		if (isIgnored(child) || isInTree(child))
			continue;
		const s32 capacity = child.Selector->getTriangleCount();
		if (capacity <= 0)
			continue;
		// Sized for all the child's triangles, so no candidate is cut off. The buffer belongs to
		// the object, so calls to this method must not overlap.
		Scratch.set_used(static_cast<u32>(capacity));
		s32 count = 0;
		child.Selector->getTriangles(Scratch.pointer(), capacity, count, ray);
		for (s32 t = 0; t < count && t < capacity; ++t)
			consider(Scratch[t], child.Node);
	}
	return found;
}

s32 CWorldTriangleSelector::getTriangleCount() const
{
	// Irrlicht's solver asks at every step; usually the static world answers for every child.
	if (ChildrenOutsideTree < 0)
	{
		// Recounted only after a change. With three static nodes of 100 triangles the total of 300
		// is returned directly; once one moves out, the sum is 200 plus its view's own count.
		ChildrenOutsideTree = 0;
		for (u32 i = 0; i < Children.size(); ++i)
			ChildrenOutsideTree += isInTree(Children[i]) ? 0 : 1;
	}
	if (ChildrenOutsideTree == 0)
		return TreeTriangleCount;
	s32 count = TreeTriangleCount;
	for (u32 i = 0; i < Children.size(); ++i)
		if (!isInTree(Children[i]))
			count += Children[i].Selector->getTriangleCount();
	return count;
}

void CWorldTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	// All triangles: the views answer for their nodes in child order, as other selectors do.
	outTriangleCount = 0;
	// Each child gets the room that is left: with space for 10 and 6 written, the next one starts
	// at slot 6 with room for 4. An ignored child leaves no gap, so positions then no longer match
	// getSceneNodeForTriangle.
	for (u32 i = 0; i < Children.size() && triangles && outTriangleCount < arraySize; ++i)
	{
		if (isIgnored(Children[i]))
			continue;
		s32 written = 0;
		Children[i].Selector->getTriangles(triangles + outTriangleCount, arraySize - outTriangleCount, written,
			transform);
		outTriangleCount += written;
	}
}

void CWorldTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3d<f32>& box, const core::matrix4* transform) const
{
	outTriangleCount = 0;
	if (!triangles)
		return;
	// An alias, so the visitor counts straight into the output and the loop below carries on after
	// the static triangles. Results therefore come static first, not in child order.
	s32& count = outTriangleCount;
	CStaticTriangleWorld::SOutputMatrix matrix;
	// The visitor cannot end the walk, so a full array only stops the writing, not the visiting.
	Static->visitBox(box, [this](u32 owner) { return isOwnerQueried(owner); },
		[&](u32 owner, u32 i) { Static->writeTriangle(owner, i, transform, matrix, triangles, arraySize, count); });
	for (u32 i = 0; i < Children.size() && outTriangleCount < arraySize; ++i)
	{
		if (isIgnored(Children[i]) || isInTree(Children[i]))
			continue;
		s32 written = 0;
		Children[i].Selector->getTriangles(triangles + outTriangleCount, arraySize - outTriangleCount, written,
			box, transform);
		outTriangleCount += written;
	}
}

void CWorldTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3d<f32>& line, const core::matrix4* transform) const
{
	outTriangleCount = 0;
	if (!triangles)
		return;
	s32& count = outTriangleCount;
	// Made anew for each query, because a kept matrix would be tied to an earlier call's
	// transform.
	CStaticTriangleWorld::SOutputMatrix matrix;
	Static->visitLine(line, [this](u32 owner) { return isOwnerQueried(owner); },
		[&](u32 owner, u32 i) { Static->writeTriangle(owner, i, transform, matrix, triangles, arraySize, count); });
	for (u32 i = 0; i < Children.size() && outTriangleCount < arraySize; ++i)
	{
		// Children in the tree were answered by visitLine above; asking their views too would
		// report their triangles twice.
		if (isIgnored(Children[i]) || isInTree(Children[i]))
			continue;
		s32 written = 0;
		Children[i].Selector->getTriangles(triangles + outTriangleCount, arraySize - outTriangleCount, written,
			line, transform);
		outTriangleCount += written;
	}
}

scene::ISceneNode* CWorldTriangleSelector::getSceneNodeForTriangle(u32 triangleIndex) const
{
	u32 end = 0;
	for (u32 i = 0; i < Children.size(); ++i)
	{
		const s32 count = Children[i].Selector->getTriangleCount();
		if (count <= 0)
			continue;
		// The running end finds the child: with counts 10, 0 and 5, index 9 belongs to the first,
		// 10 to 14 to the third, and 15 gives 0.
		end += static_cast<u32>(count);
		if (triangleIndex < end)
			return Children[i].Node;
	}
	return 0;
}

scene::ITriangleSelector* CWorldTriangleSelector::getSelector(u32 index)
{
	// The selector is returned without a grab, so it is only sure to live while it remains a
	// child.
	return index < Children.size() ? Children[index].Selector : 0;
}

const scene::ITriangleSelector* CWorldTriangleSelector::getSelector(u32 index) const
{
	return index < Children.size() ? Children[index].Selector : 0;
}

scene::ISceneNode* CWorldTriangleSelector::getSelectorNode(u32 index) const
{
	return index < Children.size() ? Children[index].Node : 0;
}

} // namespace prismora
