/*
 * Builds scene documents, or pieces of them, as nested tagged chunks from the serializer's
 * primitive writes. The helpers share chunk(), which opens a tag, runs a callback and closes the
 * tag, so the nesting of the lambdas is the nesting of the chunks in the bytes. sceneOf() goes
 * down through document(), scene3d(), nodeTree() and rootRecord() to the caller's callback, which
 * adds node records with their payload and behavior chunks. The only state is the serializer
 * passed along, and the order of the writes is the layout, so moving a line changes the bytes.
 */
#include "ForeignDocumentChunks.h"

#include "TestSupport.h"

#include "document/VexelTags.h"

using namespace irr;

namespace prismora
{
namespace test
{

void chunk(CVexelSerializer& w, u16 tag, const Body& body)
{
	w.beginChunk(tag);
	body(w);
	w.endChunk();
}

void nodeRecord(CVexelSerializer& w, const char* type, s32 id, const char* name, const core::vector3df& position,
	const Body& body)
{
	chunk(w, VEXEL_TAG_NODE, [&](CVexelSerializer& r) {
		// Four bytes are taken from type, so it must point to at least four characters, as "root"
		// does.
		r.writeBytes(type, 4);
		r.writeInt(id);
		r.writeString(name);
		r.writeVector3(position);
		r.writeVector3(core::vector3df(0, 15, 0));
		r.writeVector3(core::vector3df(1, 2, 1));
		r.writeBool(true);
		r.writeInt(1);
		// Runs while the node's chunk is still open, so payloads, behaviors and child nodes
		// written by body lie inside this record.
		body(r);
	});
}

void box(CVexelSerializer& w)
{
	w.writeBox(core::aabbox3df(-1, -2, -3, 1, 2, 3));
}

void material(CVexelSerializer& w, u32 diffuse, const char* texture)
{
	w.writeInt(0);
	w.writeColor(video::SColor(0xFF203040));
	w.writeColor(video::SColor(diffuse));
	w.writeColor(video::SColor(0xFF000000));
	w.writeColor(video::SColor(0xFFFFFFFF));
	w.writeFloat(12.5f);
	w.writeFloat(0);
	w.writeFloat(0);
	for (const bool flag : { false, true, true, true })
		w.writeBool(flag);
	w.writeByte(1);
	for (const bool flag : { true, false, false, true })
		w.writeBool(flag);
	// Four layers are written whatever the caller gives; the last three have an empty texture name
	// but the same flags.
	for (int layer = 0; layer < 4; ++layer)
	{
		w.writeString(layer == 0 ? texture : "");
		w.writeBool(true);
		w.writeBool(false);
		w.writeBool(false);
		w.writeS16(0);
	}
}

void staticMesh(CVexelSerializer& w, u32 buffers)
{
	chunk(w, VEXEL_TAG_STATIC_MESH, [&](CVexelSerializer& m) {
		box(m);
		for (u32 n = 0; n < buffers; ++n)
			chunk(m, VEXEL_TAG_MESH_BUFFER, [&](CVexelSerializer& b) {
				box(b);
				// The buffer's number goes into the blue byte, so buffer 2 has diffuse 0xFF80FF02
				// and can be told from its neighbours.
				chunk(b, VEXEL_TAG_MATERIAL, [&](CVexelSerializer& c) { material(c, 0xFF80FF00 + n, "stone.png"); });
				chunk(b, VEXEL_TAG_INDICES, [](CVexelSerializer& c) {
					for (const u16 index : { 0, 1, 2 })
						c.writeU16(index);
				});
				chunk(b, VEXEL_TAG_VERTICES_STANDARD, [&](CVexelSerializer& c) {
					for (int i = 0; i < 3; ++i)
					{
						// The corners are (0, 0, n), (1, 1, n) and (2, 4, n); the square keeps
						// them off one line, so the triangle has an area.
						c.writeVector3(core::vector3df(static_cast<f32>(i), static_cast<f32>(i * i), static_cast<f32>(n)));
						c.writeVector3(core::vector3df(0, 1, 0));
						c.writeColor(video::SColor(0xFFFFFFFF));
						c.writeVector2(core::vector2df(0.5f * static_cast<f32>(i), 1));
					}
				});
			});
	});
}

void meshPayload(CVexelSerializer& w, const Body& chunks)
{
	chunk(w, VEXEL_TAG_NODE_CREATION, [&](CVexelSerializer& p) {
		box(p);
		for (const bool flag : { false, false, true, true })
			p.writeBool(flag);
		chunks(p);
	});
}

void pathPayload(CVexelSerializer& w, bool closed)
{
	chunk(w, VEXEL_TAG_NODE_CREATION, [&](CVexelSerializer& p) {
		box(p);
		p.writeFloat(0.5f);
		p.writeBool(closed);
		p.writeInt(0);
		p.writeInt(3);
		// Gives (0, 0, 0), (10, 0, 1) and (20, 0, 2), as many points as the int just before says;
		// change both together.
		for (int i = 0; i < 3; ++i)
			p.writeVector3(core::vector3df(10.0f * static_cast<f32>(i), 0, static_cast<f32>(i)));
	});
}

void cameraPayload(CVexelSerializer& w, bool active)
{
	chunk(w, VEXEL_TAG_NODE_CREATION, [&](CVexelSerializer& p) {
		box(p);
		p.writeVector3(core::vector3df(0, 0, 100));
		p.writeVector3(core::vector3df(0, 1, 0));
		p.writeFloat(1.2f);
		p.writeFloat(0);
		p.writeFloat(0.5f);
		p.writeFloat(2000);
		p.writeBool(active);
	});
}

void dummyPayload(CVexelSerializer& w)
{
	chunk(w, VEXEL_TAG_NODE_CREATION, [](CVexelSerializer& p) {
		box(p);
		core::matrix4 matrix;
		// A new matrix4 is the identity, so the payload is a pure move by (4, 5, 6).
		matrix.setTranslation(core::vector3df(4, 5, 6));
		p.writeMatrix(matrix);
	});
}

void billboardPayload(CVexelSerializer& w)
{
	chunk(w, VEXEL_TAG_NODE_CREATION, [](CVexelSerializer& p) {
		box(p);
		p.writeFloat(8);
		p.writeFloat(4);
		p.writeByte(2);
	});
}

void followPath(CVexelSerializer& w, const SFollowPath& f)
{
	chunk(w, VEXEL_TAG_BEHAVIOR, [&](CVexelSerializer& b) {
		b.writeInt(106);
		b.writeInt(4000);
		b.writeBool(f.LookIntoMovementDirection);
		b.writeString(f.Path);
		b.writeBool(f.OnlyMoveWhenCameraActive);
		b.writeVector3(f.AdditionalRotation);
		b.writeByte(f.WhenEndReached);
		b.writeString(f.Camera);
		// A displacement of 250 gives the ints 1 and 250, one of 0 a single 0, so the payload's
		// length varies with it.
		b.writeInt(f.TimeDisplacement ? 1 : 0);
		if (f.TimeDisplacement)
			b.writeInt(f.TimeDisplacement);
	});
}

void keyHidesNode(CVexelSerializer& w, s32 key, s32 nodeId, bool onlyIfCameraActive)
{
	chunk(w, VEXEL_TAG_BEHAVIOR, [&](CVexelSerializer& b) {
		b.writeInt(112);
		b.writeInt(0);
		b.writeInt(key);
		b.writeBool(onlyIfCameraActive);
		b.writeInt(0);
		b.writeInt(1);
		// The list is a chunk inside the behavior's chunk and the action one inside the list's, so
		// both must be written before the behavior's lambda returns.
		chunk(b, VEXEL_TAG_ACTION_LIST, [&](CVexelSerializer& l) {
			chunk(l, VEXEL_TAG_ACTION, [&](CVexelSerializer& a) {
				a.writeInt(0);
				a.writeInt(1);
				a.writeInt(nodeId);
				a.writeBool(false);
				a.writeInt(0);
			});
		});
	});
}

void modelViewer(CVexelSerializer& w, bool slide, bool zoom)
{
	chunk(w, VEXEL_TAG_BEHAVIOR, [&](CVexelSerializer& b) {
		b.writeInt(105);
		b.writeFloat(30);
		b.writeFloat(-200);
		b.writeBool(true);
		// The flags are bits: sliding alone gives 2, zoom alone 4, both 6. The floats that follow
		// depend on them, the sliding one before the three for zoom, so with both the order is 7,
		// 2, 90, 3.
		b.writeInt((slide ? 2 : 0) | (zoom ? 4 : 0));
		if (slide)
			b.writeFloat(7);
		if (zoom)
		{
			b.writeFloat(2);
			b.writeFloat(90);
			b.writeFloat(3);
		}
	});
}

void rootRecord(CVexelSerializer& w, const Body& nodes)
{
	// The root sits at the origin but gets the same fixed rotation and scale as other records from
	// nodeRecord().
	nodeRecord(w, "root", 0, "Root", core::vector3df(), [&](CVexelSerializer& r) {
		chunk(r, VEXEL_TAG_NODE_CREATION, [](CVexelSerializer& c) { c.writeColorf(video::SColorf(0.1f, 0.2f, 0.3f, 1)); });
		nodes(r);
	});
}

void scene3d(CVexelSerializer& w, const char* name, const Body& body)
{
	chunk(w, VEXEL_TAG_SCENE, [&](CVexelSerializer& s) {
		s.writeInt(0);
		chunk(s, VEXEL_TAG_SCENE_BASE, [&](CVexelSerializer& c) {
			c.writeString(name);
			c.writeColor(video::SColor(0xFF102030));
		});
		body(s);
	});
}

void nodeTree(CVexelSerializer& w, const Body& nodes)
{
	chunk(w, VEXEL_TAG_NODE_TREE, [&](CVexelSerializer& t) { rootRecord(t, nodes); });
}

std::vector<u8> document(const Body& body)
{
	// This is the free function that takes a callback and returns the bytes, not the serializer's
	// method of the same name used inside.
	return writeBytes([&](CVexelSerializer& w) {
		w.writeBytes("vxel0401", 8);
		w.writeUInt(0);
		// The eight characters and the int before stand outside the chunks; what body writes lies
		// inside this one.
		chunk(w, VEXEL_TAG_DOCUMENT, body);
	});
}

std::vector<u8> sceneOf(const Body& nodes)
{
	return document([&](CVexelSerializer& d) {
		// Index 0 refers to the single scene, which is written after it.
		chunk(d, VEXEL_TAG_START_SCENE, [](CVexelSerializer& c) { c.writeInt(0); });
		scene3d(d, "Level", [&](CVexelSerializer& s) { nodeTree(s, nodes); });
	});
}

} // namespace test
} // namespace prismora
