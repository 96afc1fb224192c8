/*
 * Checks how mesh buffers, static meshes and mesh references are stored and read back, with much
 * of the weight on damaged or unusual input. The helpers wrap vertices and indices in chunks,
 * which the tests nest into buffer and mesh records. The outer header is consumed before a record
 * reader is called, since those readers start at the body. Buffers and meshes that are read belong
 * to the test, which drops them, while the reader belongs to the fixture and is replaced by the
 * next open.
 */
#include "MeshRecordFixture.h"

#include "document/VexelTags.h"

#include <cstring>

using namespace irr;
using namespace prismora;
using prismora::test::MeshRecordFixture;
using prismora::test::writeChunk;

namespace
{

class MeshRecordTest : public MeshRecordFixture
{
};

// Seeds start at 1, so the first vertex differs from a zeroed one. The same count gives the same
// vertices again, which lets a test rebuild the expected data instead of keeping it.
std::vector<video::S3DVertex> standardVertices(u32 count)
{
	std::vector<video::S3DVertex> vertices;
	for (u32 i = 0; i < count; ++i)
		vertices.push_back(test::makeVertex(static_cast<f32>(i + 1)));
	return vertices;
}

// extraBytes makes the chunk end in the middle of a vertex. With 3 vertices of 36 bytes and 20
// extra, the length is 128, which holds three whole vertices and a rest to be ignored.
void writeStandardVertices(CVexelSerializer& w, u32 count, u32 extraBytes = 0)
{
	writeChunk(w, VEXEL_TAG_VERTICES_STANDARD, [&] {
		const std::vector<video::S3DVertex> vertices = standardVertices(count);
		// Vertices are stored as their raw memory, so the layout of the struct is the layout of
		// the record.
		w.writeBytes(vertices.data(), count * sizeof(video::S3DVertex));
		for (u32 i = 0; i < extraBytes; ++i)
			w.writeByte(0x7f);
	});
}

template <class TVertex>
void writeVertices(CVexelSerializer& w, u16 tag, u32 count)
{
	writeChunk(w, tag, [&] {
		std::vector<TVertex> vertices(count);
		// X is made from tag and index, so vertices of different chunks cannot be taken for each
		// other.
		for (u32 i = 0; i < count; ++i)
			vertices[i].Pos.X = static_cast<f32>(100 * tag + i);
		w.writeBytes(vertices.data(), count * sizeof(TVertex));
	});
}

// Indices take 2 bytes each, so one extra byte gives an odd length: 3 indices and 1 byte make 7.
// An empty list still writes a chunk, of length 0.
void writeIndexChunk(CVexelSerializer& w, const std::vector<u16>& indices, u32 extraBytes = 0)
{
	writeChunk(w, VEXEL_TAG_INDICES, [&] {
		w.writeBytes(indices.data(), static_cast<u32>(indices.size() * 2));
		for (u32 i = 0; i < extraBytes; ++i)
			w.writeByte(1);
	});
}

template <class TBuffer>
void addQuadIndices(TBuffer* buffer)
{
	// Two triangles over the vertices 0 to 3, sharing the edge from 0 to 2.
	for (u16 index : { 0, 1, 2, 0, 2, 3 })
		buffer->Indices.push_back(index);
}

TEST_F(MeshRecordTest, EachVertexLayoutRoundTripsThroughAStaticMesh)
{
	scene::SMeshBuffer* standard = new scene::SMeshBuffer();
	scene::SMeshBufferLightMap* lightMap = new scene::SMeshBufferLightMap();
	scene::SMeshBufferTangents* tangents = new scene::SMeshBufferTangents();
	// The three buffers share position, normal, colour and first texture coordinates. The fields
	// that only one layout has vary with i as well, so a lost or shifted one shows in the byte
	// comparison.
	for (u32 i = 0; i < 4; ++i)
	{
		const video::S3DVertex v = test::makeVertex(static_cast<f32>(i));
		standard->Vertices.push_back(v);
		lightMap->Vertices.push_back(video::S3DVertex2TCoords(v.Pos, v.Normal, v.Color, v.TCoords,
			core::vector2df(0.25f * i, 0.5f)));
		tangents->Vertices.push_back(video::S3DVertexTangents(v.Pos, v.Normal, v.Color, v.TCoords,
			core::vector3df(1, 0, static_cast<f32>(i)), core::vector3df(0, static_cast<f32>(i), 1)));
	}
	addQuadIndices(standard);
	addQuadIndices(lightMap);
	addQuadIndices(tangents);
	scene::IMeshBuffer* const buffers[3] = { standard, lightMap, tangents };
	scene::SMesh* written = new scene::SMesh();
	for (u32 b = 0; b < 3; ++b)
	{
		scene::IMeshBuffer* buffer = buffers[b];
		// Shininess 10, 11 and 12 and a box of its own mark each buffer, so a wrong order or a
		// mixed-up record is noticed.
		buffer->getMaterial().Shininess = 10.0f + b;
		buffer->getMaterial().MaterialType = video::EMT_LIGHTMAP;
		buffer->setBoundingBox(core::aabbox3df(-1.0f - b, -2, -3, 4, 5, 6.0f + b));
		written->addMeshBuffer(buffer);
		// The mesh took its own reference in addMeshBuffer, so from here on it alone keeps the
		// buffer alive.
		buffer->drop();
	}
	// A stored box that the vertices do not fill: it must be kept, not recomputed.
	written->BoundingBox = core::aabbox3df(-50, -50, -50, 50, 50, 50);

	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		// writeStaticMesh writes the body alone; the chunk around it comes from the caller.
		writeChunk(w, VEXEL_TAG_STATIC_MESH, [&] { w.writeStaticMesh(written); });
	});
	scene::SMesh* read = openChunk(bytes, VEXEL_TAG_STATIC_MESH)->readStaticMesh();
	EXPECT_TRUE(Reader->isAtEnd());
	ASSERT_EQ(read->getMeshBufferCount(), 3u);
	EXPECT_EQ(read->getBoundingBox(), written->BoundingBox);
	const video::E_VERTEX_TYPE types[3] = { video::EVT_STANDARD, video::EVT_2TCOORDS, video::EVT_TANGENTS };
	for (u32 b = 0; b < 3; ++b)
	{
		SCOPED_TRACE(b);
		const scene::IMeshBuffer* expected = written->getMeshBuffer(b);
		const scene::IMeshBuffer* actual = read->getMeshBuffer(b);
		ASSERT_EQ(actual->getVertexType(), types[b]);
		ASSERT_EQ(actual->getVertexCount(), 4u);
		// The pitch depends on the type, so the second texture coordinates and the tangents are
		// compared too, not just the part all layouts share.
		EXPECT_EQ(memcmp(actual->getVertices(), expected->getVertices(), 4 * video::getVertexPitchFromType(types[b])), 0);
		EXPECT_EQ(test::getIndices(actual), test::getIndices(expected));
		EXPECT_EQ(actual->getMaterial().Shininess, 10.0f + b);
		EXPECT_EQ(actual->getMaterial().MaterialType, video::EMT_LIGHTMAP);
		EXPECT_EQ(actual->getBoundingBox(), expected->getBoundingBox());
	}
	read->drop();
	written->drop();
}

TEST_F(MeshRecordTest, ThirtyTwoBitIndicesAreWrittenAsTheTrianglesThatFit)
{
	scene::CDynamicMeshBuffer* buffer = new scene::CDynamicMeshBuffer(video::EVT_STANDARD, video::EIT_32BIT);
	for (const video::S3DVertex& v : standardVertices(3))
		buffer->getVertexBuffer().push_back(v);
	// Three triangles. The middle one uses 70000, past the 65535 that a 16-bit index can hold, so
	// it must vanish whole, and the other two come back in order as six indices.
	for (u32 index : { 0u, 1u, 2u, 0u, 1u, 70000u, 2u, 1u, 0u })
		buffer->getIndexBuffer().push_back(index);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] { w.writeMeshBuffer(buffer); });
	});
	// The bytes are complete at this point and do not refer to the buffer.
	buffer->drop();
	scene::IMeshBuffer* read = openChunk(bytes, VEXEL_TAG_MESH_BUFFER)->readMeshBuffer();
	ASSERT_TRUE(read);
	EXPECT_EQ(read->getVertexCount(), 3u);
	EXPECT_EQ(test::getIndices(read), (std::vector<u16>{ 0, 1, 2, 2, 1, 0 }));
	read->drop();
}

TEST_F(MeshRecordTest, BufferRecordRules)
{
	struct Case
	{
		const char* What;
		std::function<void(CVexelSerializer&)> Body; // sub-chunks after the box
		// False means that readMeshBuffer must return null; the expectations after it are then not
		// looked at.
		bool HasBuffer;
		video::E_VERTEX_TYPE Type;
		u32 Vertices;
		std::vector<u16> Indices;
	};
	const Case cases[] = {
		{ "indices after vertices",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 4);
				writeIndexChunk(w, { 0, 1, 2, 2, 3, 0 });
			},
			true, video::EVT_STANDARD, 4, { 0, 1, 2, 2, 3, 0 } },
		{ "indices before vertices",
			[](CVexelSerializer& w) {
				// The vertex count is still unknown when these indices arrive, so the reader
				// cannot reject them yet and must check them once the vertices are there.
				writeIndexChunk(w, { 0, 1, 2, 2, 3, 0 });
				writeStandardVertices(w, 4);
			},
			true, video::EVT_STANDARD, 4, { 0, 1, 2, 2, 3, 0 } },
		{ "index count not a multiple of 3",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 4);
				// Five indices make one triangle; the leftover 2 and 3 are cut off.
				writeIndexChunk(w, { 0, 1, 2, 2, 3 });
			},
			true, video::EVT_STANDARD, 4, { 0, 1, 2 } },
		{ "triangles reaching past the vertices",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 3);
				// With 3 vertices the valid indices are 0 to 2. The triangles 0, 1, 3 and 65535,
				// 0, 1 go as a whole, and the first and third stay in their order.
				writeIndexChunk(w, { 0, 1, 2, 0, 1, 3, 2, 1, 0, 65535, 0, 1 });
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2, 2, 1, 0 } },
		{ "vertex chunk with a partial vertex",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 3, 20);
				writeIndexChunk(w, { 0, 1, 2 });
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2 } },
		{ "index chunk with an odd byte",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 3);
				writeIndexChunk(w, { 0, 1, 2 }, 1);
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2 } },
		{ "only the first index chunk counts",
			[](CVexelSerializer& w) {
				writeStandardVertices(w, 3);
				writeIndexChunk(w, { 0, 1, 2 });
				// Well formed and longer than the first, yet it must neither replace it nor be
				// appended to it.
				writeIndexChunk(w, { 2, 1, 0, 0, 1, 2 });
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2 } },
		{ "an empty first index chunk still counts",
			[](CVexelSerializer& w) {
				// What counts is that an index chunk was seen, not that it held anything, so the
				// later one is ignored and the buffer ends up with vertices but no triangles.
				writeIndexChunk(w, {});
				writeStandardVertices(w, 3);
				writeIndexChunk(w, { 2, 1, 0 });
			},
			true, video::EVT_STANDARD, 3, {} },
		{ "vertex chunk claiming more than the buffer holds",
			[](CVexelSerializer& w) {
				writeIndexChunk(w, { 0, 1, 2 });
				// The length claims 36000 bytes while the enclosing chunk has 108 left. The reader
				// has to stop at the end of the enclosing chunk, which gives 3 vertices and keeps
				// it out of the sibling that follows.
				test::writeChunkClaiming(w, VEXEL_TAG_VERTICES_STANDARD, 1000 * sizeof(video::S3DVertex), [&] {
					const std::vector<video::S3DVertex> vertices = standardVertices(3);
					w.writeBytes(vertices.data(), 3 * sizeof(video::S3DVertex));
				});
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2 } },
		{ "no vertex chunk",
			[](CVexelSerializer& w) { writeIndexChunk(w, { 0, 1, 2 }); }, false, video::EVT_STANDARD, 0, {} },
		{ "tangents, then standard vertices",
			[](CVexelSerializer& w) {
				writeVertices<video::S3DVertexTangents>(w, VEXEL_TAG_VERTICES_TANGENTS, 2);
				// Standard vertices replace the tangent ones read before them, in type and in
				// count.
				writeStandardVertices(w, 3);
				writeIndexChunk(w, { 0, 1, 2 });
			},
			true, video::EVT_STANDARD, 3, { 0, 1, 2 } },
		{ "two texture coordinates, then tangents",
			[](CVexelSerializer& w) {
				writeVertices<video::S3DVertex2TCoords>(w, VEXEL_TAG_VERTICES_2TCOORDS, 3);
				// Here the later chunk changes nothing, unlike in the case above: the 3 vertices
				// with two texture coordinates stay. Which layout wins is thus not simply a matter
				// of coming first or last.
				writeVertices<video::S3DVertexTangents>(w, VEXEL_TAG_VERTICES_TANGENTS, 2);
				writeIndexChunk(w, { 0, 1, 2 });
			},
			true, video::EVT_2TCOORDS, 3, { 0, 1, 2 } },
		{ "unknown sub-chunks are skipped",
			[](CVexelSerializer& w) {
				// This tag is unknown, and the mesh buffer tag below is a known one in a place
				// where it means nothing. Both are passed over by their length, so the chunks
				// behind them are still found.
				writeChunk(w, 99, [&] { w.writeUInt(0xdeadbeef); });
				writeStandardVertices(w, 3);
				writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] { w.writeUInt(1); });
				writeIndexChunk(w, { 2, 0, 1 });
			},
			true, video::EVT_STANDARD, 3, { 2, 0, 1 } },
	};
	// The test vertices do not fill this box, so a box recomputed from them would be noticed.
	const core::aabbox3df box(-7, -8, -9, 1, 2, 3);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(box);
				video::SMaterial material;
				material.Shininess = 42.0f;
				writeChunk(w, VEXEL_TAG_MATERIAL, [&] { w.writeMaterial(material); });
				c.Body(w);
			});
			// A sibling that parses as vertices: nothing of it may be read into the buffer.
			writeStandardVertices(w, 5);
		});
		scene::IMeshBuffer* buffer = openChunk(bytes, VEXEL_TAG_MESH_BUFFER)->readMeshBuffer();
		// A null buffer gets past this line only in the case that expects none, so the skip below
		// cannot hide a failure.
		ASSERT_EQ(buffer != 0, c.HasBuffer);
		if (!buffer)
			continue;
		EXPECT_EQ(buffer->getVertexType(), c.Type);
		EXPECT_EQ(buffer->getVertexCount(), c.Vertices);
		EXPECT_EQ(test::getIndices(buffer), c.Indices);
		EXPECT_EQ(buffer->getMaterial().Shininess, 42.0f);
		EXPECT_EQ(buffer->getBoundingBox(), box);
		// This covers the cases with cut, oversized and replaced vertex chunks: whatever
		// surrounded them, the three vertices must come back byte for byte.
		if (c.Type == video::EVT_STANDARD && c.Vertices == 3)
		{
			EXPECT_EQ(memcmp(buffer->getVertices(), standardVertices(3).data(), 3 * sizeof(video::S3DVertex)), 0);
		}
		buffer->drop();
	}
}

TEST_F(MeshRecordTest, StaticMeshAddsOnlyBuffersWithVertices)
{
	const core::aabbox3df box(-100, -100, -100, 100, 100, 100);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		writeChunk(w, VEXEL_TAG_STATIC_MESH, [&] {
			w.writeBox(box);
			writeChunk(w, 99, [&] { w.writeUInt(5); });
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(box);
				// Indices without vertices give no buffer, so this record must not add a null
				// entry to the mesh.
				writeIndexChunk(w, { 0, 1, 2 });
			});
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(box);
				writeStandardVertices(w, 3);
				writeIndexChunk(w, { 0, 1, 2 });
			});
			// A buffer record that reads past its own fields leaves the next one intact.
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] { w.writeFloat(1.0f); });
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(box);
				writeVertices<video::S3DVertexTangents>(w, VEXEL_TAG_VERTICES_TANGENTS, 4);
			});
		});
	});
	scene::SMesh* mesh = openChunk(bytes, VEXEL_TAG_STATIC_MESH)->readStaticMesh();
	// Four buffer records went in. The one without vertices and the one too short for its box are
	// left out, and the other two keep their order.
	ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
	EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexType(), video::EVT_STANDARD);
	EXPECT_EQ(mesh->getMeshBuffer(1)->getVertexType(), video::EVT_TANGENTS);
	EXPECT_EQ(mesh->getMeshBuffer(1)->getVertexCount(), 4u);
	EXPECT_EQ(mesh->getBoundingBox(), box);
	EXPECT_TRUE(Reader->isAtEnd());
	mesh->drop();
}

TEST_F(MeshRecordTest, MeshReferenceFindsMeshesInTheCache)
{
	scene::IMeshCache* cache = Device->getSceneManager()->getMeshCache();
	// The animated mesh holds the mesh and the cache holds the animated mesh. Both local
	// references are given up, so the returned pointer is valid as long as the cache keeps the
	// entry.
	auto add = [&](const char* name) {
		scene::SMesh* mesh = new scene::SMesh();
		scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(mesh);
		mesh->drop();
		cache->addMesh(name, animated);
		animated->drop();
		return animated;
	};
	scene::IAnimatedMesh* embedded = add("#hero.mesh");
	scene::IAnimatedMesh* relative = add("models/tree.mesh");
	scene::IAnimatedMesh* absolute = add("/opt/shared/rock.mesh");
	// Registered by its full path: "wall.mesh" stored in "/games/level.vxl" is found only if the
	// reader puts the document's folder in front of it.
	scene::IAnimatedMesh* beside = add("/games/wall.mesh");
	struct Case
	{
		const char* Stored;
		// The name the bytes are opened under, which gives the folder for relative names;
		// "archive" has none.
		const char* Document;
		scene::IAnimatedMesh* Expected;
	};
	const Case cases[] = {
		{ "", "/games/level.vxl", 0 },
		{ "missing.mesh", "/games/level.vxl", 0 },
		{ "#hero.mesh", "/games/level.vxl", embedded },
		{ "models/tree.mesh", "archive", relative },
		{ "wall.mesh", "/games/level.vxl", beside },
		// Registered under the stored name, which the document's folder would hide.
		{ "models/tree.mesh", "/games/level.vxl", relative },
		{ "/opt/shared/rock.mesh", "/games/level.vxl", absolute },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Stored) + " in " + c.Document);
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.writeString(c.Stored);
			// A marker behind the name. Reading it back shows that exactly the string was
			// consumed, also when the name is empty or no mesh is found.
			w.writeUInt(0x5555);
		});
		CVexelDeserializer* reader = open(bytes, c.Document);
		EXPECT_EQ(reader->readMeshReference(), c.Expected);
		EXPECT_EQ(reader->readUInt(), 0x5555u);
	}
}

//! Every buffer of a mesh holds whole triangles of its own vertices.
void expectValidBuffers(const scene::IMesh* mesh)
{
	// A failed ASSERT leaves this helper alone, not the test that calls it. A mesh without buffers
	// and a buffer without indices both pass.
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		ASSERT_EQ(buffer->getIndexCount() % 3, 0u);
		for (u32 i = 0; i < buffer->getIndexCount(); ++i)
			ASSERT_LT(buffer->getIndices()[i], buffer->getVertexCount());
	}
}

TEST_F(MeshRecordTest, TruncatedAtEveryByteReadsValidBuffers)
{
	const std::vector<u8> whole = test::writeBytes([&](CVexelSerializer& w) {
		writeChunk(w, VEXEL_TAG_STATIC_MESH, [&] {
			w.writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
				writeChunk(w, VEXEL_TAG_MATERIAL, [&] { w.writeMaterial(video::SMaterial()); });
				// Indices come before the vertices in this buffer and after them in the next, so
				// the cuts hit both orders. If a cut leaves 3 of the 4 vertices here, just the
				// triangle 0, 1, 2 may remain, since the other two use vertex 3.
				writeIndexChunk(w, { 0, 1, 2, 2, 1, 3, 3, 1, 0 });
				writeStandardVertices(w, 4);
			});
			writeChunk(w, VEXEL_TAG_MESH_BUFFER, [&] {
				w.writeBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
				writeVertices<video::S3DVertexTangents>(w, VEXEL_TAG_VERTICES_TANGENTS, 3);
				writeIndexChunk(w, { 0, 1, 2 });
			});
		});
	});
	// Runs from an empty file up to and including the whole one.
	for (size_t cut = 0; cut <= whole.size(); ++cut)
	{
		SCOPED_TRACE(cut);
		const std::vector<u8> bytes(whole.begin(), whole.begin() + cut);
		CVexelDeserializer* reader = open(bytes);
		// A chunk header is 6 bytes, a 2-byte tag and a 4-byte length. With fewer left it is not
		// read, and readStaticMesh starts on whatever there is.
		if (reader->getBytesLeft() >= 6)
			reader->readChunkHeader();
		// The result is used and dropped without a null check, so the reader has to return a mesh
		// even for no bytes at all.
		scene::SMesh* mesh = reader->readStaticMesh();
		expectValidBuffers(mesh);
		EXPECT_LE(mesh->getMeshBufferCount(), 2u);
		// The uncut file must give both buffers; without this check a reader that returned empty
		// meshes would pass for all lengths.
		if (cut == whole.size())
		{
			EXPECT_EQ(mesh->getMeshBufferCount(), 2u);
		}
		mesh->drop();
	}
}

} // namespace
