/*
 * Turns the values of a scene document into little-endian bytes and frames them in nested chunks,
 * each a 16-bit tag, a 32-bit length and a body. The typed writers break their values down until
 * they reach writeBytes, where a short write clears Good for the rest of the object's life. A
 * chunk's length is known only at its end and is filled in by seeking back, so chunks must be
 * closed in reverse order of opening.
 */
#include "document/CVexelSerializer.h"

#include "document/CVexelDeserializer.h"

#include <cstring>

using namespace irr;

namespace prismora
{

CVexelSerializer::CVexelSerializer(io::IWriteFile* file) : File(file), Good(file != 0), MaterialRecords(0)
{
	if (File)
		File->grab();
}

CVexelSerializer::~CVexelSerializer()
{
	if (File)
		File->drop();
}

void CVexelSerializer::writeHeader()
{
	writeBytes(VEXEL_MAGIC, 4);
	writeBytes(VEXEL_VERSION, 4);
	writeUInt(0);
}

void CVexelSerializer::beginChunk(u16 tag)
{
	writeU16(tag);
	writeUInt(0);
	OpenChunks.push_back(File ? File->getPos() : 0);
}

// The length counts the body alone, without tag and length field. With the tag at 12, the field is
// at 14 and the body starts at 18; if it ends at 28, this seeks to 14, writes 10 and returns to
// 28, so that later writes append.
void CVexelSerializer::endChunk()
{
	if (OpenChunks.empty() || !File)
		return;
	const long start = OpenChunks.back();
	OpenChunks.pop_back();
	const long end = File->getPos();
	File->seek(start - 4);
	writeUInt(static_cast<u32>(end - start));
	File->seek(end);
}

void CVexelSerializer::writeBytes(const void* data, u32 n)
{
	// A null string arrives here as a null pointer with count 0, which must not count as a failed
	// write.
	if (n == 0)
		return;
	if (!File || File->write(data, n) != static_cast<s32>(n))
		Good = false;
}

void CVexelSerializer::writeUInt(u32 value)
{
	const u8 b[4] = { static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
		static_cast<u8>(value >> 24) };
	writeBytes(b, 4);
}

void CVexelSerializer::writeInt(s32 value)
{
	writeUInt(static_cast<u32>(value));
}

void CVexelSerializer::writeU16(u16 value)
{
	const u8 b[2] = { static_cast<u8>(value), static_cast<u8>(value >> 8) };
	writeBytes(b, 2);
}

void CVexelSerializer::writeS16(s16 value)
{
	writeU16(static_cast<u16>(value));
}

void CVexelSerializer::writeFloat(f32 value)
{
	// Copying the bits keeps the value exact, the sign of a zero included; 1.0 is stored as 00 00
	// 80 3F.
	u32 bits;
	memcpy(&bits, &value, 4);
	writeUInt(bits);
}

void CVexelSerializer::writeByte(u8 value)
{
	writeBytes(&value, 1);
}

void CVexelSerializer::writeBool(bool value)
{
	writeByte(value ? 1 : 0);
}

void CVexelSerializer::writeString(const c8* text)
{
	const u32 count = text ? static_cast<u32>(strlen(text)) : 0;
	writeUInt(count);
	writeBytes(text, count);
}

void CVexelSerializer::writeString(const core::stringc& text)
{
	writeUInt(text.size());
	writeBytes(text.c_str(), text.size());
}

void CVexelSerializer::writeVector2(const core::vector2df& v)
{
	writeFloat(v.X);
	writeFloat(v.Y);
}

void CVexelSerializer::writeVector3(const core::vector3df& v)
{
	writeFloat(v.X);
	writeFloat(v.Y);
	writeFloat(v.Z);
}

void CVexelSerializer::writeColorf(const video::SColorf& c)
{
	writeFloat(c.r);
	writeFloat(c.g);
	writeFloat(c.b);
	writeFloat(c.a);
}

void CVexelSerializer::writeColor(video::SColor c)
{
	// The packed ARGB word goes out low byte first: blue, green, red, alpha, unlike writeColorf.
	writeUInt(c.color);
}

void CVexelSerializer::writeMatrix(const core::matrix4& m)
{
	for (u32 i = 0; i < 16; ++i)
		writeFloat(m[i]);
}

void CVexelSerializer::writeBox(const core::aabbox3df& box)
{
	writeVector3(box.MinEdge);
	writeVector3(box.MaxEdge);
}

} // namespace prismora
