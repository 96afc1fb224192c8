/*
 * Decodes a scene document: a 12-byte header, then chunks that may nest, framed by a 2-byte tag
 * and a 4-byte length. The primitive reads all end in readBytes, which stops at the read limit,
 * fills what is missing with zeros and moves the reader's own position. A chunk header leaves its
 * clamped end behind; the chunk loop takes that end over, narrows the read limit to it while a
 * handler runs, and puts the outer limit back when it is destroyed. File and texture references
 * are strings that are then resolved against the document's folder.
 */
#include "document/CVexelDeserializer.h"

#include "engine/CTextureLoader.h"
#include "platform/CFileKind.h"
#include "sound/ISoundEngine.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace irr;

namespace prismora
{

CVexelDeserializer::CVexelDeserializer(io::IReadFile* file, IrrlichtDevice* device, ISoundEngine* soundEngine)
	: File(file), Device(device), SoundEngine(soundEngine), TextureDriver(0), FileSize(0), Position(0), ReadLimit(0),
	  EndReached(false), LastChunkLength(0), LastChunkEnd(0), FaultAtFileEnd(false), MaterialRecords(0)
{
	if (File)
	{
		File->grab();
		FileSize = File->getSize() > 0 ? static_cast<s64>(File->getSize()) : 0;
		// Reading starts where the file stands now, not at byte 0; rewind() is what goes to the
		// start.
		Position = File->getPos() > 0 ? static_cast<s64>(File->getPos()) : 0;
		if (Position > FileSize)
			Position = FileSize;
	}
	if (Device)
		Device->grab();
	if (SoundEngine)
		SoundEngine->grab();
	ReadLimit = FileSize;
	LastChunkEnd = FileSize;
}

CVexelDeserializer::~CVexelDeserializer()
{
	if (SoundEngine)
		SoundEngine->drop();
	if (Device)
		Device->drop();
	if (File)
		File->drop();
}

// Only a cut-off or foreign magic gives false. A file that ends right after the magic still
// returns true, with a version of four zero bytes.
bool CVexelDeserializer::readHeader(c8 outVersion[4])
{
	c8 magic[4] = { 0, 0, 0, 0 };
	if (!readBytes(magic, 4))
		return false;
	if (memcmp(magic, VEXEL_MAGIC, 4) != 0 && memcmp(magic, VEXEL_MAGIC_ALT, 4) != 0)
		return false;
	c8 version[4] = { 0, 0, 0, 0 };
	readBytes(version, 4);
	if (outVersion)
		memcpy(outVersion, version, 4);
	readUInt(); // reserved
	return true;
}

// The first differing byte decides: against the known "0401", "0500" is newer because '5' > '4',
// while "0399" is older whatever follows its '3'. Being signed, bytes from 0x80 up count as
// negative and so as older.
bool CVexelDeserializer::isVersionTooNew(const c8 version[4])
{
	for (int i = 0; i < 4; ++i)
	{
		const signed char have = static_cast<signed char>(version[i]);
		const signed char known = static_cast<signed char>(VEXEL_VERSION[i]);
		if (have != known)
			return have > known;
	}
	return false;
}

u16 CVexelDeserializer::readChunkHeader()
{
	const s64 start = Position;
	const u16 tag = readU16();
	// The raw length is kept as stored; only the end below is clamped. With a 100-byte file and a
	// header at byte 90, the body starts at 96, so a length of 10 asks for 106 and the end becomes
	// 100.
	LastChunkLength = readUInt();
	// 64-bit so that a huge length cannot wrap; never before the body, never past the enclosing end.
	s64 end = Position + static_cast<s64>(LastChunkLength);
	if (end > ReadLimit)
	{
		const bool atFileEnd = ReadLimit >= FileSize;
		c8 text[160];
		snprintf(text, sizeof(text), "chunk %u at byte %lld runs past the end of %s", static_cast<u32>(tag),
			static_cast<long long>(start), atFileEnd ? "the file" : "the chunk that holds it");
		// An enclosing chunk cut by the file end was clamped to that end, so a chunk inside it
		// that is cut too also sees the file end as its limit and replaces the message. A fault of
		// another kind is kept.
		if (atFileEnd && FaultAtFileEnd)
			Fault = text;
		else if (Fault.empty())
		{
			Fault = text;
			FaultAtFileEnd = atFileEnd;
		}
		end = ReadLimit;
	}
	// seek() is bounded by the file but not by the read limit, so the position may already be past
	// the limit. The chunk then counts as empty, and skipping it never moves backwards.
	if (end < Position)
		end = Position;
	LastChunkEnd = end;
	return tag;
}

void CVexelDeserializer::reportFault(const core::stringc& fault)
{
	if (Fault.empty())
		Fault = fault;
}

// Looks at the file only; reaching the read limit of a chunk does not count as the end.
bool CVexelDeserializer::isAtEnd() const
{
	return EndReached || Position >= FileSize;
}

void CVexelDeserializer::rewind()
{
	// FileSize is not reset: if a short read lowered it, the second pass keeps the lower size.
	EndReached = false;
	ReadLimit = FileSize;
	LastChunkEnd = FileSize;
	LastChunkLength = 0;
	seek(0);
}

// Does not clear the sticky end: after a short read, moving back still yields zeros until
// rewind().
void CVexelDeserializer::seek(s64 position)
{
	if (position < 0)
		position = 0;
	if (position > FileSize)
		position = FileSize;
	if (File && position != static_cast<s64>(File->getPos()))
		File->seek(static_cast<long>(position));
	Position = position;
}

s64 CVexelDeserializer::getBytesLeft() const
{
	const s64 end = ReadLimit < FileSize ? ReadLimit : FileSize;
	return end > Position ? end - Position : 0;
}

void CVexelDeserializer::setReadLimit(s64 limit)
{
	if (limit > FileSize)
		limit = FileSize;
	if (limit < 0)
		limit = 0;
	ReadLimit = limit;
}

bool CVexelDeserializer::readBytes(void* buffer, u32 n)
{
	if (n == 0)
		return true;
	u8* out = static_cast<u8*>(buffer);
	const s64 left = EndReached ? 0 : getBytesLeft();
	// Two ways to come up short: with n = 4 and 2 bytes left before the limit, 2 are read, 2 are
	// zeroed and false is returned, but the end is not sticky. Only a file that delivers less than
	// wanted sets EndReached.
	const u32 wanted = static_cast<s64>(n) > left ? static_cast<u32>(left) : n;
	s32 got = 0;
	if (wanted > 0 && File)
	{
		// The file object is shared through getFile(), so it may have been moved since the last
		// read; Position is what counts.
		if (static_cast<s64>(File->getPos()) != Position)
			File->seek(static_cast<long>(Position));
		got = File->read(out, wanted);
		if (got < 0)
			got = 0;
	}
	if (static_cast<u32>(got) < wanted)
	{
		// The file holds less than it claims: its real end is here, for good.
		EndReached = true;
		FileSize = Position + got;
		if (ReadLimit > FileSize)
			ReadLimit = FileSize;
		if (LastChunkEnd > FileSize)
			LastChunkEnd = FileSize;
	}
	Position += got;
	if (static_cast<u32>(got) < n)
	{
		memset(out + got, 0, n - got);
		return false;
	}
	return true;
}

s32 CVexelDeserializer::readInt()
{
	return static_cast<s32>(readUInt());
}

bool CVexelDeserializer::readValue(void* buffer, u32 n)
{
	// A value cut off by the end reads as zero as a whole, never half from the next field.
	if (readBytes(buffer, n))
		return true;
	// With two bytes 01 02 left, readUInt() gives 0 rather than 0x0201, though the position still
	// moves past both.
	memset(buffer, 0, n);
	return false;
}

u32 CVexelDeserializer::readUInt()
{
	u8 b[4];
	readValue(b, 4);
	// Built byte by byte, lowest first, so the result does not depend on the machine's byte order:
	// 10 27 00 00 is 0x2710, or 10000.
	return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
		(static_cast<u32>(b[3]) << 24);
}

u16 CVexelDeserializer::readU16()
{
	u8 b[2];
	readValue(b, 2);
	return static_cast<u16>(b[0] | (b[1] << 8));
}

s16 CVexelDeserializer::readS16()
{
	return static_cast<s16>(readU16());
}

f32 CVexelDeserializer::readFloat()
{
	const u32 bits = readUInt();
	f32 value;
	memcpy(&value, &bits, 4);
	return value;
}

u8 CVexelDeserializer::readByte()
{
	u8 b = 0;
	readValue(&b, 1);
	return b;
}

bool CVexelDeserializer::readBool()
{
	return readByte() != 0;
}

bool CVexelDeserializer::readString(core::stringc& out)
{
	if (getBytesLeft() < 4)
	{
		// Not even a whole count is left: the remaining bytes are consumed, so no later field in
		// this chunk reads them as data.
		seek(Position + getBytesLeft());
		return false;
	}
	const u32 count = readUInt();
	if (count == 0)
	{
		out = "";
		return true;
	}
	const s64 left = getBytesLeft();
	// This check comes before the buffer is allocated, so a false count cannot ask for more memory
	// than the chunk has bytes. A count of 50 with 20 left skips 20.
	if (count > VEXEL_MAX_STRING_SIZE || static_cast<s64>(count) > left)
	{
		// Skip the bytes the count claims, as far as the chunk goes, so the fields after stay aligned.
		seek(Position + (static_cast<s64>(count) < left ? static_cast<s64>(count) : left));
		return false;
	}
	std::vector<c8> bytes(count);
	if (!readBytes(bytes.data(), count))
		return false;
	out = core::stringc(bytes.data(), count);
	return true;
}

core::stringc CVexelDeserializer::readString()
{
	core::stringc s;
	readString(s);
	return s;
}

core::vector2df CVexelDeserializer::readVector2()
{
	// Separate variables fix the order of the reads; C++ does not fix the order in which function
	// arguments are evaluated.
	const f32 x = readFloat();
	const f32 y = readFloat();
	return core::vector2df(x, y);
}

core::vector3df CVexelDeserializer::readVector3()
{
	const f32 x = readFloat();
	const f32 y = readFloat();
	const f32 z = readFloat();
	return core::vector3df(x, y, z);
}

video::SColorf CVexelDeserializer::readColorf()
{
	const f32 r = readFloat();
	const f32 g = readFloat();
	const f32 b = readFloat();
	const f32 a = readFloat();
	return video::SColorf(r, g, b, a);
}

video::SColor CVexelDeserializer::readColor()
{
	// SColor packs alpha in the top byte, so the file holds blue, green, red, alpha: 00 00 FF FF
	// is opaque red.
	return video::SColor(readUInt());
}

core::matrix4 CVexelDeserializer::readMatrix()
{
	// Left uninitialised because the loop sets all 16 elements, to zero where the data is cut off.
	core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
	for (u32 i = 0; i < 16; ++i)
		m[i] = readFloat();
	return m;
}

core::aabbox3df CVexelDeserializer::readBox()
{
	const core::vector3df minEdge = readVector3();
	const core::vector3df maxEdge = readVector3();
	return core::aabbox3df(minEdge, maxEdge);
}

// Kept as stored: an empty name, '#' followed by more, a drive letter path, and any name when the
// document has no folder. Otherwise "a.png" in "C:\game\x" becomes "C:/game/a.png". A leading '/'
// is no exception and gives a double slash.
core::stringc CVexelDeserializer::resolveFileName(const core::stringc& stored, const core::stringc& documentName)
{
	if (stored.size() == 0)
		return stored;
	if (stored[0] == '#' && stored.size() > 1)
		return stored;
	if (stored.size() > 2 && stored[1] == ':')
		return stored;
	core::stringc folder = documentName;
	folder.replace('\\', '/');
	const s32 slash = folder.findLast('/');
	if (slash < 0)
		return stored;
	return folder.subString(0, slash + 1) + stored;
}

core::stringc CVexelDeserializer::readFileName()
{
	const core::stringc stored = readString();
	const core::stringc name = resolveFileName(stored, File ? core::stringc(File->getFileName()) : core::stringc());
	// Embedded sounds are registered under their stored names, which a document opened from another
	// folder would otherwise hide behind its folder prefix.
	if (name != stored && SoundEngine && SoundEngine->hasSoundSource(stored.c_str()) &&
		!SoundEngine->hasSoundSource(name.c_str()))
		return stored;
	return name;
}

video::ITexture* CVexelDeserializer::readTextureReference()
{
	const core::stringc stored = readString();
	const core::stringc name =
		resolveFileName(stored, File ? core::stringc(File->getFileName()) : core::stringc());
	// Without a device nothing can be loaded, so the lookup uses the stored name in the given
	// driver.
	if (name.size() > 0 && !Device && TextureDriver)
		return TextureDriver->findTexture(stored);
	if (name.size() == 0 || !Device || !Device->getVideoDriver())
		return 0;
	video::IVideoDriver* driver = Device->getVideoDriver();
	if (video::ITexture* found = driver->findTexture(name))
		return found;
	// Embedded textures are registered under their stored names; a document read from a file of its
	// own (not the appended archive) resolves names against its folder, which they do not carry.
	if (stored != name)
		if (video::ITexture* embedded = driver->findTexture(stored))
			return embedded;
	// Only regular files reach the loaders: a FIFO would block the load, a device never end it.
	ILogger* logger = Device->getLogger();
	if (CFileKind::mayOpen(name.c_str(), logger))
		if (video::ITexture* loaded = CTextureLoader::getTexture(Device, name))
			return loaded;
	// A stored name that began with '/' and was prefixed with the document's folder.
	const s32 doubleSlash = name.find("//");
	// "/art/a.png" stored in a document in "levels" became "levels//art/a.png"; cutting after the
	// first slash, at index 6, gives "/art/a.png" back.
	if (doubleSlash >= 0)
	{
		const core::stringc absolute = name.subString(doubleSlash + 1, name.size() - doubleSlash - 1);
		if (CFileKind::mayOpen(absolute.c_str(), logger))
			if (video::ITexture* loaded = CTextureLoader::getTexture(Device, absolute))
				return loaded;
	}
	// The scene tools keep the name of a texture that is not at hand.
	return CTextureLoader::keepsNames(Device) ? CTextureLoader::getStandIn(Device, stored) : 0;
}

CVexelChunkLoop::CVexelChunkLoop(CVexelDeserializer* reader)
	: CVexelChunkLoop(reader, reader->getChunkEnd())
{
}

CVexelChunkLoop::CVexelChunkLoop(CVexelDeserializer* reader, s64 enclosingEnd)
	: Reader(reader), EnclosingEnd(enclosingEnd), OuterLimit(reader->getReadLimit()), ChunkEnd(0), Tag(0),
	  Started(false)
{
	// A loop may narrow the limit it was created under but never widen it, so nested loops stay
	// inside their parents.
	if (EnclosingEnd > OuterLimit)
		EnclosingEnd = OuterLimit;
}

CVexelChunkLoop::~CVexelChunkLoop()
{
	Reader->setReadLimit(OuterLimit);
}

bool CVexelChunkLoop::next()
{
	if (Started)
		Reader->seek(ChunkEnd);
	Started = true;
	// Must come before the header is read: the limit still stands at the previous sub-chunk's end,
	// where the next header would read as zeros.
	Reader->setReadLimit(EnclosingEnd);
	const s64 position = Reader->getPosition();
	if (Reader->isAtEnd() || position >= EnclosingEnd)
		return false;
	// A header takes 6 bytes, 2 for the tag and 4 for the length. As each one read moves the
	// position on, even chunks of length 0 bring the loop to its end.
	if (EnclosingEnd - position < 6)
	{
		// Too short for a chunk header: trailing bytes of the enclosing chunk.
		Reader->seek(EnclosingEnd);
		ChunkEnd = EnclosingEnd;
		return false;
	}
	Tag = Reader->readChunkHeader();
	ChunkEnd = Reader->getChunkEnd();
	Reader->setReadLimit(ChunkEnd);
	return true;
}

} // namespace prismora
