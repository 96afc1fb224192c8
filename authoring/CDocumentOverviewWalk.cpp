// The overview's walk over the chunks of a document: the embedded file records (the document registers
// the files and keeps no list) and what the reader passes over without a word.
#include "authoring/CDocumentOverview.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexelDeserializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelNodeFactory.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

namespace
{

//! What was skipped and where, on one line: a name from the file may hold anything.
std::string at(const std::string& what, s64 position)
{
	// The text is cut to 120 bytes first, then control characters become '?'. The position is
	// added last, so a long name cannot push it out.
	std::string text = what.size() > 120 ? what.substr(0, 120) + "..." : what;
	for (char& c : text)
		if (static_cast<u8>(c) < 0x20 || c == 0x7f)
			c = '?';
	return text + " at byte " + std::to_string(position);
}

std::string chunkAt(u16 tag, s64 position, const c8* where)
{
	c8 text[160];
	snprintf(text, sizeof(text), "chunk %u at byte %lld %s", tag, static_cast<long long>(position), where);
	return text;
}

// The list is capped, so a file with very many odd chunks cannot fill it without limit, but the
// count goes on and the views can tell how many are not shown.
void noteSkipped(SDocumentOverview& out, const std::string& what)
{
	if (out.Skipped.size() < SDocumentOverview::MAX_SKIPPED_SHOWN)
		out.Skipped.push_back(what);
	++out.SkippedCount;
}

// An entry in the factory's table is not enough: if its Create is null, the type counts as
// unknown, like one that is not in the table.
bool isKnownBehavior(s32 type)
{
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
		if (CVexelBehaviorFactory::getEntry(i).Type == type)
			return CVexelBehaviorFactory::getEntry(i).Create != 0;
	return false;
}

} // namespace

// Goes over the file with a reader of its own, apart from the one that loads the document. Nothing
// is created from the chunks; the results are entries in Skipped, EmbeddedFiles and Counts.
void CDocumentOverview::walkStructure(io::IReadFile* documentFile, SDocumentOverview& out)
{
	CVexelDeserializer* reader = new CVexelDeserializer(documentFile, 0, 0);
	reader->rewind();
	c8 version[4];
	if (reader->readHeader(version))
	{
		// The reader takes the first document chunk and the embedded files right after it; nothing else.
		bool documentSeen = false;
		// True only between the first document chunk and the next chunk of any kind. With
		// document, embedded files, embedded files, the second group is noted as skipped; with
		// document, unknown chunk, embedded files, both later chunks are.
		bool embeddedAllowed = false;
		CVexelChunkLoop loop(reader, reader->getFileSize());
		while (loop.next())
		{
			// After next() the reader stands behind the six-byte chunk header, so this is where
			// the chunk begins. Take it before reading anything else.
			const s64 start = reader->getPosition() - 6;
			const u16 tag = loop.getTag();
			if (tag == VEXEL_TAG_DOCUMENT && !documentSeen)
			{
				documentSeen = true;
				embeddedAllowed = true;
				walkDocumentChunk(reader, out);
				// Leaves before the reset at the end of the loop, which would otherwise refuse the
				// embedded files that follow.
				continue;
			}
			if (tag == VEXEL_TAG_EMBEDDED_FILES && embeddedAllowed)
				walkEmbeddedFiles(reader, out);
			else
				noteSkipped(out, chunkAt(tag, start, "at the top level"));
			embeddedAllowed = false;
		}
	}
	// The reader is reference counted; this gives up the reference from new, also when the header
	// could not be read.
	reader->drop();
}

void CDocumentOverview::walkDocumentChunk(CVexelDeserializer* reader, SDocumentOverview& out)
{
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		const s64 start = reader->getPosition() - 6;
		switch (loop.getTag())
		{
		case VEXEL_TAG_SCENE:
		{
			// The kind is the first value in a scene chunk. For an unknown kind the contents are
			// not walked, so one entry stands for the whole scene.
			const s32 kind = reader->readInt();
			if (kind == VEXEL_SCENE_3D || kind == VEXEL_SCENE_PANORAMA)
				walkScene(reader, kind, out);
			else
				noteSkipped(out, at("scene of unknown kind " + std::to_string(kind), start));
			break;
		}
		// These need no walk of their own; the next call of next() moves past their contents.
		case VEXEL_TAG_SETTINGS:
		case VEXEL_TAG_SCRIPT:
		case VEXEL_TAG_START_SCENE:
			break;
		default:
			noteSkipped(out, chunkAt(loop.getTag(), start, "in the document chunk"));
			break;
		}
	}
}

void CDocumentOverview::walkScene(CVexelDeserializer* reader, s32 kind, SDocumentOverview& out)
{
	// The caller has already read the kind, so the sub-chunks begin at the current position and
	// run up to the end of the scene chunk.
	CVexelChunkLoop loop(reader, reader->getChunkEnd());
	while (loop.next())
	{
		const s64 start = reader->getPosition() - 6;
		const u16 tag = loop.getTag();
		if (tag == VEXEL_TAG_NODE_TREE)
		{
			CVexelChunkLoop records(reader);
			while (records.next())
			{
				if (records.getTag() == VEXEL_TAG_NODE)
					walkNodeRecord(reader, 0, out);
				else
					noteSkipped(out, chunkAt(records.getTag(), reader->getPosition() - 6, "in a node tree"));
			}
			// The tree is done, and the test below does not list its tag, so falling through would
			// report it as skipped.
			continue;
		}
		// What is known depends on the kind of scene: a default camera chunk in a panorama scene
		// is noted as skipped, though the same chunk is fine in a 3D scene.
		const bool known = tag == VEXEL_TAG_SCENE_BASE ||
			(kind == VEXEL_SCENE_3D ? tag == VEXEL_TAG_SCENE_SETTINGS || tag == VEXEL_TAG_DEFAULT_CAMERA
									: tag == VEXEL_TAG_PANORAMA_VALUES || tag == VEXEL_TAG_PANORAMA_FLAGS ||
						 tag == VEXEL_TAG_PANORAMA_TEXTURE);
		if (!known)
			noteSkipped(out, chunkAt(tag, start, "in a scene"));
	}
}

void CDocumentOverview::walkNodeRecord(CVexelDeserializer* reader, u32 depth, SDocumentOverview& out)
{
	const s64 recordStart = reader->getPosition() - 6;
	// Bounds the recursion, and so the stack, whatever the file holds. Top records have depth 0,
	// so a record at exactly MAX_NODE_DEPTH is still walked; a deeper one gets a single entry for
	// its whole subtree.
	if (depth > CVexelDeserializer::MAX_NODE_DEPTH)
	{
		noteSkipped(out, at("node record nested too deep", recordStart));
		return;
	}
	CVexelChunkLoop loop(reader);
	// The fixed header: type code, id, name, position, rotation, scale, visibility, culling.
	const u32 type = reader->readUInt();
	// These values are thrown away; the reads only move past the header. Their types and order
	// must match the stored fields, or the first next() would start in the wrong place.
	reader->readInt();
	reader->readString();
	for (u32 i = 0; i < 3; ++i)
		reader->readVector3();
	reader->readBool();
	reader->readInt();
	const bool knownType = CVexelNodeFactory::find(type) != 0;
	// Set by a creation chunk of a known type. Order matters: below the top level, a behavior that
	// comes before the creation chunk counts as having no node.
	bool created = false;
	while (loop.next())
	{
		const s64 start = reader->getPosition() - 6;
		switch (loop.getTag())
		{
		case VEXEL_TAG_NODE:
			walkNodeRecord(reader, depth + 1, out);
			break;
		case VEXEL_TAG_NODE_CREATION:
			// At the top of the tree an unknown code is the scene's ambient light, not a node.
			if (!created && !knownType && depth > 0)
				noteSkipped(out, at("node of unknown type '" + typeCodeLetters(type) + "'", recordStart));
			created = created || knownType;
			break;
		case VEXEL_TAG_BEHAVIOR:
		{
			// At depth 0 a behavior may stand in a record without a node, so there only its id is
			// checked.
			const s32 id = reader->readInt();
			if (!created && depth > 0)
				noteSkipped(out, at("behavior " + std::to_string(id) + " of a record without a node", start));
			else if (!isKnownBehavior(id))
				noteSkipped(out, at("behavior of unknown id " + std::to_string(id), start));
			break;
		}
		case VEXEL_TAG_MATERIAL:
		case VEXEL_TAG_METADATA:
			break;
		default:
			noteSkipped(out, chunkAt(loop.getTag(), start, "in a node record"));
			break;
		}
	}
}

void CDocumentOverview::walkEmbeddedFiles(CVexelDeserializer* reader, SDocumentOverview& out)
{
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		if (loop.getTag() != VEXEL_TAG_EMBEDDED_FILE)
		{
			noteSkipped(out, chunkAt(loop.getTag(), reader->getPosition() - 6, "among the embedded files"));
			continue;
		}
		const s64 start = reader->getPosition() - 6;
		SListedFile file;
		file.Kind = reader->readInt();
		file.Name = reader->readString().c_str();
		file.Size = reader->readInt();
		// Kind, name and size have been read, so this is the first byte of the file's contents.
		file.Offset = reader->getPosition();
		// A size of 500 with 300 bytes left gives false, and so does a negative size.
		file.Complete = file.Size >= 0 && file.Size <= reader->getBytesLeft();
		// The document registers only files with bytes and a kind it knows.
		if (file.Size <= 0)
			noteSkipped(out, at("embedded file \"" + file.Name + "\" without bytes", start));
		else if (!(file.Kind & (VEXEL_EMBEDDED_TEXTURE | VEXEL_EMBEDDED_SOUND | VEXEL_EMBEDDED_SKINNED_MESH)))
			noteSkipped(out, at("embedded file \"" + file.Name + "\" of unknown kind " + std::to_string(file.Kind), start));
		// Records noted as skipped above are listed and counted as well, so the embedded files
		// show every record found.
		out.EmbeddedFiles.push_back(file);
		++out.Counts.EmbeddedFiles;
	}
}

} // namespace prismora
