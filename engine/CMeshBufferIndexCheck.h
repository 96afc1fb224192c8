#ifndef PRISMORA_C_MESH_BUFFER_INDEX_CHECK_H
#define PRISMORA_C_MESH_BUFFER_INDEX_CHECK_H

#include "engine/SMeshBufferStamp.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! Keeps the buffers of a mesh out of drawing while one of their indices points past their vertices.
/** Scripts may store indices before the vertices they refer to (appending counts from the vertex count),
so such a buffer is legal for a while; drawing it would make a rasterizer read past the vertices (Burning's
video crashes). A buffer is looked at again only when it changed since it was last looked at: its change
ids (which every edit sets through setDirty), its counts or its arrays differ. Looking costs one pass over
its indices; an unchanged buffer costs a comparison per frame. */
class CMeshBufferIndexCheck
{
public:
	//! True when the buffer, number slot of its mesh, may be drawn. When a buffer becomes unfit to draw,
	//! complaint gets one line that names the buffer, the index and the vertex count (else it is left
	//! empty); it is said again only after the buffer was whole in between.
	bool isDrawable(irr::u32 slot, const irr::scene::IMeshBuffer* buffer, irr::core::stringc& complaint);
	//! True when the buffer is the one last looked at in slot and has not changed since: isDrawable would
	//! then answer whole, as last time, and complain of nothing. The per-frame test, without any allocation.
	bool isUnchanged(irr::u32 slot, const irr::scene::IMeshBuffer* buffer, bool& whole) const;
	//! Forgets buffers past count, for a mesh that has fewer now.
	void keep(irr::u32 count);
	//! The buffer slot was last looked at in (0 for none): after isUnchanged, the mesh's own.
	const irr::scene::IMeshBuffer* getCheckedBuffer(irr::u32 slot) const { return slot < Count ? at(slot).Buffer : 0; }
	//! Slots looked at so far.
	irr::u32 getSlotCount() const { return Count; }

	//! Whether every index of the buffer is below its vertex count; otherwise the first position whose
	//! index is not, with that index.
	static bool isWhole(const irr::scene::IMeshBuffer* buffer, irr::u32& position, irr::u32& index);

	//! The mesh to build an Irrlicht triangle selector from (grabbed for the caller): the mesh itself, or
	//! when a buffer is not whole or ends in part of a triangle, a mesh in which such a buffer is copied
	//! (positions only) without the triangles that name a vertex it lacks. Irrlicht's selectors read every
	//! index's vertex, three indices at a time, without a check. 0 for no mesh.
	static irr::scene::IMesh* grabSelectableMesh(irr::scene::IMesh* mesh);

private:
	struct SStamp : SMeshBufferStamp
	{
		bool Whole = false;
	};
	//! earlier: the slot's last stamp (for its buffer's type).
	static SStamp stampOf(const irr::scene::IMeshBuffer* buffer, const SStamp& earlier);
	//! Whether Irrlicht's selectors may read the buffer as it is.
	static bool isSelectable(const irr::scene::IMeshBuffer* buffer);
	//! A standard buffer of the buffer's positions and its triangles whose corners all exist.
	static irr::scene::SMeshBuffer* createWholeTriangles(const irr::scene::IMeshBuffer* buffer);

	SStamp& at(irr::u32 slot) { return slot ? Rest[slot - 1] : First; }
	const SStamp& at(irr::u32 slot) const { return slot ? Rest[slot - 1] : First; }

	//! The first slot's stamp is kept here (most meshes have one buffer), the others in Rest: the per-frame
	//! test of a node touches no memory of its own elsewhere.
	SStamp First;
	std::vector<SStamp> Rest;
	irr::u32 Count = 0;
};

} // namespace prismora

#endif
