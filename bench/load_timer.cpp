// Loads timed in a fresh process, for scripts/bench.sh:
//   bench-load document FILE       loads our document FILE; prints "load_ms M triangles T"
//   bench-load memcpy FILE         copies FILE's bytes (read beforehand) into fresh pages; prints "load_ms M"
//   bench-load write-b3d DOC OUT   writes the mesh nodes of DOC's first scene as one .b3d file (every
//                                  node's vertices moved to where the node puts them), for the stock loader
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

IrrlichtDevice* createNullDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

const video::SColor WHITE(0xFFFFFFFF);

double msSince(std::chrono::steady_clock::time_point begin)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

//! The document of path, loaded; 0 (reported) when it cannot be.
CVexelDocument* loadDocument(IrrlichtDevice* device, const char* path)
{
	io::IReadFile* file = device->getFileSystem()->createAndOpenFile(path);
	if (!file)
	{
		fprintf(stderr, "cannot open %s\n", path);
		return 0;
	}
	CVexelDocument* document = new CVexelDocument(device, 0);
	const bool loaded = document->load(file) == VEXEL_LOAD_OK && document->getScene(0);
	file->drop();
	if (!loaded)
	{
		fprintf(stderr, "cannot load %s\n", path);
		document->drop();
		return 0;
	}
	return document;
}

void meshNodes(CVexelDocument* document, core::array<scene::ISceneNode*>& nodes)
{
	document->getScene(0)->getSceneManager()->getSceneNodesFromType(
		static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH), nodes);
}

int timeDocument(const char* path)
{
	IrrlichtDevice* device = createNullDevice();
	const auto begin = std::chrono::steady_clock::now();
	CVexelDocument* document = loadDocument(device, path);
	const double ms = msSince(begin);
	if (!document)
	{
		device->drop();
		return 1;
	}
	// What was really read, so the figure cannot come from a load that stopped early.
	u32 triangles = 0;
	core::array<scene::ISceneNode*> nodes;
	meshNodes(document, nodes);
	for (u32 n = 0; n < nodes.size(); ++n)
		if (scene::IMesh* mesh = static_cast<CVexelMeshSceneNode*>(nodes[n])->getMesh())
			for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
				triangles += mesh->getMeshBuffer(b)->getIndexCount() / 3;
	printf("load_ms %.3f triangles %u\n", ms, triangles);
	document->drop();
	device->drop();
	return 0;
}

int timeMemcpy(const char* path)
{
	FILE* file = fopen(path, "rb");
	if (!file)
	{
		fprintf(stderr, "cannot open %s\n", path);
		return 1;
	}
	std::vector<char> bytes;
	char block[1 << 16];
	for (size_t n; (n = fread(block, 1, sizeof(block), file)) > 0;)
		bytes.insert(bytes.end(), block, block + n);
	fclose(file);
	const auto begin = std::chrono::steady_clock::now();
	char* copy = new char[bytes.size()];
	memcpy(copy, bytes.data(), bytes.size());
	const double ms = msSince(begin);
	// The copy must be read, or the compiler may drop it.
	unsigned sum = 0;
	for (size_t i = 0; i < bytes.size(); i += 4096)
		sum += static_cast<unsigned char>(copy[i]);
	delete[] copy;
	printf("load_ms %.3f bytes %zu check %u\n", ms, bytes.size(), sum);
	return 0;
}

class CB3DWriter
{
public:
	void begin(const char* tag)
	{
		Bytes.insert(Bytes.end(), tag, tag + 4);
		Starts.push_back(Bytes.size());
		putInt(0);
	}
	void end()
	{
		const size_t start = Starts.back();
		Starts.pop_back();
		const s32 length = static_cast<s32>(Bytes.size() - start - 4);
		memcpy(&Bytes[start], &length, 4);
	}
	void putInt(s32 value) { put(&value, 4); }
	void putFloat(f32 value) { put(&value, 4); }
	void putString(const char* text) { put(text, strlen(text) + 1); }
	const std::vector<u8>& bytes() const { return Bytes; }

private:
	void put(const void* data, size_t size)
	{
		const u8* p = static_cast<const u8*>(data);
		Bytes.insert(Bytes.end(), p, p + size);
	}
	std::vector<u8> Bytes;
	std::vector<size_t> Starts;
};

//! One node without transformation (the vertices are where the document's node puts them), one mesh per
//! document node, one surface per buffer; vertices with a normal and one set of texture coordinates.
int writeB3d(const char* documentPath, const char* out)
{
	IrrlichtDevice* device = createNullDevice();
	CVexelDocument* document = loadDocument(device, documentPath);
	if (!document)
	{
		device->drop();
		return 1;
	}
	core::array<scene::ISceneNode*> nodes;
	meshNodes(document, nodes);
	CB3DWriter b3d;
	b3d.begin("BB3D");
	b3d.putInt(1);
	b3d.begin("NODE");
	b3d.putString("root");
	const f32 identity[] = { 0, 0, 0, 1, 1, 1, 1, 0, 0, 0 };
	for (f32 value : identity)
		b3d.putFloat(value);
	u32 triangles = 0;
	for (u32 n = 0; n < nodes.size(); ++n)
	{
		CVexelMeshSceneNode* node = static_cast<CVexelMeshSceneNode*>(nodes[n]);
		scene::IMesh* mesh = node->getMesh();
		if (!mesh)
			continue;
		node->updateAbsolutePosition();
		const core::matrix4& transform = node->getAbsoluteTransformation();
		b3d.begin("NODE");
		b3d.putString(("mesh" + std::to_string(n)).c_str());
		for (f32 value : identity)
			b3d.putFloat(value);
		b3d.begin("MESH");
		b3d.putInt(-1);
		// Colours only when a vertex is not opaque white, which the loader gives a vertex without one: the
		// smallest file of the same mesh.
		bool coloured = false;
		for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		{
			scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
			if (buffer->getVertexType() == video::EVT_STANDARD)
				for (u32 v = 0; v < buffer->getVertexCount(); ++v)
					coloured = coloured || static_cast<const video::S3DVertex*>(buffer->getVertices())[v].Color != WHITE;
		}
		b3d.begin("VRTS");
		b3d.putInt(coloured ? 3 : 1); // normals, and colours when needed
		b3d.putInt(1);
		b3d.putInt(2);
		for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		{
			scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
			if (buffer->getVertexType() != video::EVT_STANDARD)
				continue;
			const video::S3DVertex* vertices = static_cast<const video::S3DVertex*>(buffer->getVertices());
			for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			{
				core::vector3df position = vertices[v].Pos;
				core::vector3df normal = vertices[v].Normal;
				transform.transformVect(position);
				transform.rotateVect(normal);
				const video::SColor c = vertices[v].Color;
				const f32 values[] = { position.X, position.Y, position.Z, normal.X, normal.Y, normal.Z };
				for (f32 value : values)
					b3d.putFloat(value);
				if (coloured)
					for (u32 channel : { c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() })
						b3d.putFloat(channel / 255.0f);
				b3d.putFloat(vertices[v].TCoords.X);
				b3d.putFloat(vertices[v].TCoords.Y);
			}
		}
		b3d.end();
		s32 first = 0;
		for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		{
			scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
			if (buffer->getVertexType() != video::EVT_STANDARD || buffer->getIndexType() != video::EIT_16BIT)
				continue;
			b3d.begin("TRIS");
			b3d.putInt(-1);
			const u16* indices = buffer->getIndices();
			for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3, ++triangles)
				for (u32 k = 0; k < 3; ++k)
					b3d.putInt(first + indices[i + k]);
			b3d.end();
			first += static_cast<s32>(buffer->getVertexCount());
		}
		b3d.end();
		b3d.end();
	}
	b3d.end();
	b3d.end();
	document->drop();
	device->drop();
	FILE* file = fopen(out, "wb");
	const bool written = file && fwrite(b3d.bytes().data(), 1, b3d.bytes().size(), file) == b3d.bytes().size();
	if (file && fclose(file) != 0)
		return 1;
	if (!written)
	{
		fprintf(stderr, "cannot write %s\n", out);
		return 1;
	}
	printf("triangles %u bytes %zu\n", triangles, b3d.bytes().size());
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc == 3 && !strcmp(argv[1], "document"))
		return timeDocument(argv[2]);
	if (argc == 3 && !strcmp(argv[1], "memcpy"))
		return timeMemcpy(argv[2]);
	if (argc == 4 && !strcmp(argv[1], "write-b3d"))
		return writeB3d(argv[2], argv[3]);
	fprintf(stderr, "usage: bench-load document FILE | memcpy FILE | write-b3d DOCUMENT OUT\n");
	return 2;
}
