#ifndef PRISMORA_S_VEXEL_MATERIAL_RECORDS_H
#define PRISMORA_S_VEXEL_MATERIAL_RECORDS_H

#include <irrlicht.h>

#include <map>

namespace prismora
{

//! Nodes whose document records hold fewer material chunks than the nodes have materials.
/** A record may leave its materials out (the node then draws with what its mesh or class gives it) or hold
only the first few. The reader notes how many it took for such nodes; the writer, given the same table,
writes that many again, so a document read and written back holds what it held. Nodes are keys only: the
table lives no longer than the scenes it was filled from. */
struct SVexelMaterialRecords
{
	//! The number of material chunks a node's record holds, or the node's material count when it is not noted.
	irr::u32 getCount(const irr::scene::ISceneNode* node) const
	{
		const std::map<const irr::scene::ISceneNode*, irr::u32>::const_iterator it = Counts.find(node);
		const irr::u32 all = node->getMaterialCount();
		return it != Counts.end() && it->second < all ? it->second : all;
	}

	std::map<const irr::scene::ISceneNode*, irr::u32> Counts;
};

} // namespace prismora

#endif
