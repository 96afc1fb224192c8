#ifndef PRISMORA_C_FUZZ_BYTE_READER_H
#define PRISMORA_C_FUZZ_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace prismora
{

//! Reads a fuzz input front to back; past its end every read gives zeros, so any prefix of an input
//! decodes to a prefix of what the whole input decodes to.
class CFuzzByteReader
{
public:
	CFuzzByteReader(const uint8_t* data, size_t size) : Data(data), Size(size), Position(0) {}

	bool atEnd() const { return Position >= Size; }
	size_t getPosition() const { return Position; }
	size_t getBytesLeft() const { return Position < Size ? Size - Position : 0; }

	uint8_t byte() { return Position < Size ? Data[Position++] : 0; }
	//! A byte below count (count > 0).
	uint32_t below(uint32_t count) { return count ? byte() % count : 0; }
	uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
	uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
	uint64_t u64() { return static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32); }
	double f64()
	{
		const uint64_t bits = u64();
		double value;
		memcpy(&value, &bits, sizeof(value));
		return value;
	}
	//! Up to count bytes from here (fewer at the end).
	const uint8_t* take(size_t count, size_t& taken)
	{
		taken = count < getBytesLeft() ? count : getBytesLeft();
		const uint8_t* at = Data + (Position < Size ? Position : Size);
		Position += taken;
		return at;
	}

private:
	const uint8_t* Data;
	size_t Size;
	size_t Position;
};

} // namespace prismora

#endif
