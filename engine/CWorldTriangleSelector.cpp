#include "engine/CWorldTriangleSelector.h"

#include "engine/CSceneNodeLookup.h"

using namespace irr;

namespace prismora
{

CWorldTriangleSelector::CWorldTriangleSelector() : NodeToIgnore(0)
{
}

CWorldTriangleSelector::~CWorldTriangleSelector()
{
	removeAllTriangleSelectors();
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
	if (!toAdd || toAdd == this)
		return;
	SChild child;
	child.Selector = toAdd;
	child.Node = node;
	toAdd->grab();
	Children.push_back(child);
}

bool CWorldTriangleSelector::removeTriangleSelector(scene::ITriangleSelector* toRemove)
{
	for (u32 i = 0; i < Children.size(); ++i)
		if (Children[i].Selector == toRemove)
		{
			scene::ITriangleSelector* selector = Children[i].Selector;
			Children.erase(i);
			selector->drop();
			return true;
		}
	return false;
}

void CWorldTriangleSelector::removeAllTriangleSelectors()
{
	core::array<SChild> children;
	children.swap(Children);
	for (u32 i = 0; i < children.size(); ++i)
		children[i].Selector->drop();
}

u32 CWorldTriangleSelector::removeSelectorsOfNode(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	const std::vector<scene::ISceneNode*> gone = CSceneNodeLookup::sortedSubtree(node);
	if (CSceneNodeLookup::isInSortedSet(gone, NodeToIgnore))
		NodeToIgnore = 0;
	core::array<scene::ITriangleSelector*> removed;
	for (u32 i = 0; i < Children.size();)
	{
		if (Children[i].Node && CSceneNodeLookup::isInSortedSet(gone, Children[i].Node))
		{
			removed.push_back(Children[i].Selector);
			Children.erase(i);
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
	for (u32 i = 0; i < Children.size(); ++i)
	{
		const SChild& child = Children[i];
		if (isIgnored(child))
			continue;
		const s32 capacity = child.Selector->getTriangleCount();
		if (capacity <= 0)
			continue;
		Scratch.set_used(static_cast<u32>(capacity));
		s32 count = 0;
		child.Selector->getTriangles(Scratch.pointer(), capacity, count, ray);
		for (s32 t = 0; t < count && t < capacity; ++t)
		{
			core::vector3df point;
			if (!Scratch[t].getIntersectionWithLimitedLine(ray, point))
				continue;
			const f64 distance = point.getDistanceFromSQ(ray.start);
			if (!found || distance < nearest)
			{
				found = true;
				nearest = distance;
				outPoint = point;
				outTriangle = Scratch[t];
				outNode = child.Node;
			}
		}
	}
	return found;
}

s32 CWorldTriangleSelector::getTriangleCount() const
{
	s32 count = 0;
	for (u32 i = 0; i < Children.size(); ++i)
		count += Children[i].Selector->getTriangleCount();
	return count;
}

void CWorldTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	outTriangleCount = 0;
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
	for (u32 i = 0; i < Children.size() && triangles && outTriangleCount < arraySize; ++i)
	{
		if (isIgnored(Children[i]))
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
	for (u32 i = 0; i < Children.size() && triangles && outTriangleCount < arraySize; ++i)
	{
		if (isIgnored(Children[i]))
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
		end += static_cast<u32>(count);
		if (triangleIndex < end)
			return Children[i].Node;
	}
	return 0;
}

scene::ITriangleSelector* CWorldTriangleSelector::getSelector(u32 index)
{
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
