/*
 * Turns recorded runs into text and back. parse cuts the text into lines, strips comments and
 * wraps what is left in a CLineReader, which readSetting or readEntry then takes apart word by
 * word; readEntry passes input events on to readKey, readMouse or readJoystick. The first check
 * that fails leaves its message in the reader, and parse hands it out and stops. In the other
 * direction, formatHeader gives the opening lines and formatEntry one line per entry, with the
 * same header word, version and mouse event table, so a change to the format has to be made on
 * both sides.
 */
#include "player/CReplayFile.h"

#include "platform/CWholeFile.h"

#include "engine/CKeyNameTable.h"
#include "engine/CNumberText.h"
#include "engine/CParkMillerRandom.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
const char* const HEADER = "prismora-replay";

// Mouse event names, in the order of EMOUSE_INPUT_EVENT.
const char* const MOUSE_EVENTS[] = { "left-down", "right-down", "middle-down", "left-up", "right-up", "middle-up",
	"move", "wheel", "left-double", "right-double", "middle-double", "left-triple", "right-triple", "middle-triple" };
// Doubles as the value for "not found" in readMouse and as the limit in carries.
const u32 MOUSE_EVENT_COUNT = sizeof(MOUSE_EVENTS) / sizeof(MOUSE_EVENTS[0]);

//! The words of one line and where reading them has got to; the first fault is kept as the error.
class CLineReader
{
public:
	// Cuts the line at spaces and tabs. Runs of blanks give no empty words, which integer() relies
	// on when it looks at a word's first character.
	CLineReader(const std::string& line, const std::string& where) : Where(where), Next(0)
	{
		size_t at = 0;
		while (at < line.size())
		{
			while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
				++at;
			size_t end = at;
			while (end < line.size() && line[end] != ' ' && line[end] != '\t')
				++end;
			if (end > at)
				Words.push_back(line.substr(at, end - at));
			at = end;
		}
	}

	bool empty() const { return Words.empty(); }
	bool atEnd() const { return Next >= Words.size(); }
	// Gives an empty string at the line's end, so callers can test for an optional word without
	// asking atEnd() first.
	const std::string& peek() const
	{
		static const std::string none;
		return atEnd() ? none : Words[Next];
	}
	//! The next word, or "" (with the error set) when the line ends first.
	bool word(std::string& out, const char* expected)
	{
		if (atEnd())
			return fail(expected);
		out = Words[Next++];
		return true;
	}
	//! A whole number in [low, high]: decimal, or hexadecimal after 0x.
	bool integer(s64 low, s64 high, s64& out, const char* expected)
	{
		if (atEnd())
			return fail(expected);
		const std::string& text = Words[Next];
		// The sign comes before any 0x, so "-0x10" is -16. Leading zeros do not mean octal: "010"
		// is ten.
		const bool negative = text[0] == '-';
		const std::string digits = negative ? text.substr(1) : text;
		const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
		const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
		const std::string body = hex ? digits.substr(2) : digits;
		if (body.empty() || body.size() > 18 || body.find_first_not_of(allowed) != std::string::npos)
			return fail(expected);
		const s64 magnitude = static_cast<s64>(strtoull(body.c_str(), 0, hex ? 16 : 10));
		const s64 value = negative ? -magnitude : magnitude;
		if (value < low || value > high)
			return fail(expected);
		out = value;
		// Next moves only once the value is accepted; until then fail() can still quote the word
		// that was refused.
		++Next;
		return true;
	}
	bool number(f32& out, const char* expected)
	{
		if (atEnd())
			return fail(expected);
		const char* text = Words[Next].c_str();
		const c8* end = text;
		const f64 value = CNumberText::parse(text, &end);
		// The whole word must be used up, so "1.5x" is refused. The range is checked before the
		// value is narrowed to f32.
		if (end == text || *end || !std::isfinite(value) || std::fabs(value) > 1e9)
			return fail(expected);
		out = static_cast<f32>(value);
		++Next;
		return true;
	}
	//! Optional trailing words of key and mouse lines; false on any other word.
	bool modifiers(bool& shift, bool& control, const char* expected)
	{
		// The words may come in either order or repeat. As this reads to the line's end, a caller
		// needs no finish() after it.
		shift = control = false;
		while (!atEnd())
		{
			if (peek() == "shift")
				shift = true;
			else if (peek() == "control")
				control = true;
			else
				return fail(expected);
			++Next;
		}
		return true;
	}
	bool finish()
	{
		return atEnd() || fail("the end of the line");
	}
	bool fail(const char* expected)
	{
		return failAt(expected, atEnd() ? std::string() : Words[Next]);
	}
	//! For a word already taken: got is that word ("" for the line's end).
	bool failAt(const char* expected, const std::string& got)
	{
		// Later calls leave the first message standing, so a caller may go on after a failure
		// without losing its cause.
		if (Error.empty())
			Error = Where + ": expected " + expected + ", got " + (got.empty() ? std::string("the end of the line")
																			  : "'" + got + "'");
		return false;
	}

	std::string Error;

private:
	std::string Where;
	std::vector<std::string> Words;
	size_t Next;
};

bool readKey(CLineReader& reader, SEvent& event)
{
	std::string name;
	if (!reader.word(name, "a key name or code"))
		return false;
	// Names are tried first; a word that is not a name is taken as a code only if it has at most
	// three digits. "65" gives code 65, while "300" is past the last code.
	s32 code = CKeyNameTable::findCode(name.c_str());
	if (code == CKeyNameTable::UNKNOWN_CODE)
	{
		const bool digits = name.size() < 4 && name.find_first_not_of("0123456789") == std::string::npos;
		code = digits ? atoi(name.c_str()) : -1;
		if (code < 1 || code >= KEY_KEY_CODES_COUNT)
			return reader.failAt("a key name (W, Space, Enter, ...) or a code from 1 to 255", name);
	}
	std::string state;
	if (!reader.word(state, "'down' or 'up'"))
		return false;
	if (state != "down" && state != "up")
		return reader.failAt("'down' or 'up'", state);
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = static_cast<EKEY_CODE>(code);
	event.KeyInput.PressedDown = state == "down";
	event.KeyInput.Char = 0;
	// The order is fixed: "char" and its code come before the modifiers, as formatEntry writes
	// them.
	if (reader.peek() == "char")
	{
		std::string skip;
		s64 character = 0;
		reader.word(skip, "char");
		if (!reader.integer(0, 0x10FFFF, character, "a character code from 0 to 1114111"))
			return false;
		event.KeyInput.Char = static_cast<wchar_t>(character);
	}
	bool shift = false, control = false;
	if (!reader.modifiers(shift, control, "'char', 'shift', 'control' or the end of the line"))
		return false;
	event.KeyInput.Shift = shift;
	event.KeyInput.Control = control;
	return true;
}

bool readMouse(CLineReader& reader, SEvent& event)
{
	std::string name;
	if (!reader.word(name, "a mouse event (move, left-down, left-up, wheel, ...)"))
		return false;
	u32 kind = MOUSE_EVENT_COUNT;
	for (u32 i = 0; i < MOUSE_EVENT_COUNT; ++i)
		if (name == MOUSE_EVENTS[i])
			kind = i;
	if (kind == MOUSE_EVENT_COUNT)
		return reader.failAt("a mouse event (move, left-down, left-up, wheel, ...)", name);
	s64 x = 0, y = 0;
	if (!reader.integer(-1000000, 1000000, x, "the cursor's x") || !reader.integer(-1000000, 1000000, y, "the cursor's y"))
		return false;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	// The index found in MOUSE_EVENTS is the event's number, so the table and the enumeration have
	// to keep the same order.
	event.MouseInput.Event = static_cast<EMOUSE_INPUT_EVENT>(kind);
	event.MouseInput.X = static_cast<s32>(x);
	event.MouseInput.Y = static_cast<s32>(y);
	event.MouseInput.Wheel = 0.0f;
	event.MouseInput.ButtonStates = 0;
	if (kind == EMIE_MOUSE_WHEEL && !reader.number(event.MouseInput.Wheel, "the wheel's turn (a number)"))
		return false;
	if (reader.peek() == "buttons")
	{
		std::string skip;
		s64 buttons = 0;
		reader.word(skip, "buttons");
		if (!reader.integer(0, 0xFF, buttons, "the held buttons (a number from 0 to 255)"))
			return false;
		event.MouseInput.ButtonStates = static_cast<u32>(buttons);
	}
	bool shift = false, control = false;
	if (!reader.modifiers(shift, control, "'buttons', 'shift', 'control' or the end of the line"))
		return false;
	event.MouseInput.Shift = shift;
	event.MouseInput.Control = control;
	return true;
}

// Unlike key and mouse lines, a joystick line has no optional parts: index, buttons, axes and hat
// all have to be there, in this order.
bool readJoystick(CLineReader& reader, SEvent& event)
{
	s64 index = 0, buttons = 0, pov = 0;
	std::string word;
	if (!reader.integer(0, 255, index, "the joystick's index (0 to 255)"))
		return false;
	// failAt() returns false each time; it is called inside the condition to record the error as
	// the wrong word is found.
	if (!reader.word(word, "'buttons'") || (word != "buttons" && !reader.failAt("'buttons'", word)))
		return false;
	if (!reader.integer(0, 0xFFFFFFFFll, buttons, "the buttons' bits (0 to 0xffffffff)"))
		return false;
	if (!reader.word(word, "'axes'") || (word != "axes" && !reader.failAt("'axes'", word)))
		return false;
	event.EventType = EET_JOYSTICK_INPUT_EVENT;
	for (u32 i = 0; i < SEvent::SJoystickEvent::NUMBER_OF_AXES; ++i)
	{
		s64 axis = 0;
		if (!reader.integer(-32768, 32767, axis, "six axis values from -32768 to 32767"))
			return false;
		event.JoystickEvent.Axis[i] = static_cast<s16>(axis);
	}
	if (!reader.word(word, "'pov'") || (word != "pov" && !reader.failAt("'pov'", word)))
		return false;
	if (!reader.integer(0, 65535, pov, "the hat's angle in hundredths of a degree, or 65535 for centred"))
		return false;
	event.JoystickEvent.Joystick = static_cast<u8>(index);
	event.JoystickEvent.ButtonStates = static_cast<u32>(buttons);
	event.JoystickEvent.POV = static_cast<u16>(pov);
	return reader.finish();
}

// Reads the frame number, then lets the next word decide how the rest of the line is read. The
// entry is filled as reading goes on, so it is of use only when this returns true.
bool readEntry(CLineReader& reader, SReplayEntry& entry)
{
	s64 frame = 0;
	if (!reader.integer(0, 0x7fffffff, frame, "a frame number, 'step' or 'seed'"))
		return false;
	entry.Frame = static_cast<u32>(frame);
	std::string kind;
	if (!reader.word(kind, "key, mouse, joystick, cursor, focus, size or end"))
		return false;
	if (kind == "key")
	{
		entry.Kind = ERE_EVENT;
		return readKey(reader, entry.Event);
	}
	if (kind == "mouse")
	{
		entry.Kind = ERE_EVENT;
		return readMouse(reader, entry.Event);
	}
	if (kind == "joystick")
	{
		entry.Kind = ERE_EVENT;
		return readJoystick(reader, entry.Event);
	}
	if (kind == "cursor" || kind == "size")
	{
		entry.Kind = kind == "cursor" ? ERE_CURSOR : ERE_SIZE;
		// A cursor may be left of or above the origin, hence the negative limit; a size starts at
		// 1.
		const s64 low = kind == "cursor" ? -1000000 : 1;
		s64 x = 0, y = 0;
		if (!reader.integer(low, 1000000, x, kind == "cursor" ? "the cursor's x" : "a width from 1 to 1000000") ||
			!reader.integer(low, 1000000, y, kind == "cursor" ? "the cursor's y" : "a height from 1 to 1000000"))
			return false;
		entry.X = static_cast<s32>(x);
		entry.Y = static_cast<s32>(y);
		return reader.finish();
	}
	if (kind == "focus")
	{
		std::string state;
		if (!reader.word(state, "'in' or 'out'") || ((state != "in" && state != "out") && !reader.failAt("'in' or 'out'", state)))
			return false;
		entry.Kind = ERE_FOCUS;
		entry.Focused = state == "in";
		return reader.finish();
	}
	if (kind == "end")
	{
		entry.Kind = ERE_END;
		return reader.finish();
	}
	return reader.failAt("key, mouse, joystick, cursor, focus, size or end", kind);
}

//! A "step MS" or "seed SOURCE N" line.
bool readSetting(CLineReader& reader, SReplay& replay)
{
	std::string word;
	reader.word(word, "step or seed");
	s64 value = 0;
	if (word == "step")
	{
		if (!reader.integer(1, 60000, value, "milliseconds per frame from 1 to 60000"))
			return false;
		replay.Step = static_cast<u32>(value);
		return reader.finish();
	}
	if (!reader.word(word, "engine, c-rand or script"))
		return false;
	if (word == "engine")
	{
		// The ll makes the constant signed and 64 bits wide; as a 32-bit unsigned value its
		// negation would be 2147483648 again.
		if (!reader.integer(-0x80000000ll, 0x7fffffff, value, "a seed from -2147483648 to 2147483647"))
			return false;
		replay.Seeds.Engine = static_cast<s32>(value);
	}
	else if (word == "c-rand" || word == "script")
	{
		if (!reader.integer(0, 0xFFFFFFFFll, value, "a seed from 0 to 4294967295"))
			return false;
		(word == "script" ? replay.Seeds.Script : replay.Seeds.CRand) = static_cast<u32>(value);
	}
	else
		return reader.failAt("engine, c-rand or script", word);
	// A seed given twice keeps the later value, and one left out keeps its default from SRunSeeds.
	return reader.finish();
}

std::string decimal(s64 value)
{
	char text[32];
	snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
	return text;
}

std::string modifierWords(bool shift, bool control)
{
	return std::string(shift ? " shift" : "") + (control ? " control" : "");
}
} // namespace

SReplayEntry::SReplayEntry() : Frame(0), Kind(ERE_END), X(0), Y(0), Focused(true)
{
	// Each line kind fills only part of the event; the rest reads as zero rather than as leftover
	// memory.
	memset(&Event, 0, sizeof(Event));
}

SRunSeeds::SRunSeeds() : Engine(CParkMillerRandom::DEFAULT_SEED), CRand(1), Script(1)
{
}

// 0 is outside the 1 to 60000 a step line accepts, so it can only mean that no step has been read.
SReplay::SReplay() : Step(0)
{
}

// Lines are checked in file order: header, settings, then entries with frames that never go back.
// After a failure replay holds what was read up to the fault, so go by the return value.
bool CReplayFile::parse(const std::string& text, const std::string& fileName, SReplay& replay, std::string& error)
{
	replay = SReplay();
	bool headerSeen = false, stepSeen = false, ended = false;
	// Comments run from '#' to the line's end; blank lines are skipped.
	u32 lineNumber = 0;
	for (size_t at = 0; at < text.size();)
	{
		size_t end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(at, end - at);
		at = end + 1;
		++lineNumber;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// Checked before comments are cut off, so a zero byte in a comment counts too. Some words
		// are later read as C strings, which would end at it.
		if (line.find('\0') != std::string::npos)
		{
			error = fileName + ":" + decimal(lineNumber) + ": expected text, got a zero byte";
			return false;
		}
		const size_t hash = line.find('#');
		if (hash != std::string::npos)
			line.erase(hash);
		CLineReader reader(line, fileName + ":" + decimal(lineNumber));
		if (reader.empty())
			continue;
		if (!headerSeen)
		{
			std::string word;
			s64 version = 0;
			reader.word(word, "'prismora-replay 1'");
			// If integer() fails, finish() runs as well but cannot replace the message already
			// kept. With the right version it refuses extra words.
			if (word != HEADER)
				reader.failAt("'prismora-replay 1' as the first line", word);
			else if (reader.integer(1, 1000000, version, "the format version (1)") && version != VERSION)
				error = fileName + ":" + decimal(lineNumber) + ": format version " + decimal(version) +
					" is not one this player reads (it reads " + decimal(VERSION) + ")";
			else
				reader.finish();
			// error has to come in empty, as text already in it would count as a header fault.
			if (!error.empty() || !reader.Error.empty())
			{
				if (error.empty())
					error = reader.Error;
				return false;
			}
			headerSeen = true;
			continue;
		}
		const std::string first = reader.peek();
		if (first == "step" || first == "seed")
		{
			// The step and seeds apply to the run as a whole, so they cannot change between
			// frames.
			if (!replay.Entries.empty())
			{
				error = fileName + ":" + decimal(lineNumber) + ": expected '" + first +
					"' before the first frame's line, got it after";
				return false;
			}
			if (!readSetting(reader, replay))
			{
				error = reader.Error;
				return false;
			}
			stepSeen = stepSeen || first == "step";
			continue;
		}
		SReplayEntry entry;
		if (!readEntry(reader, entry))
		{
			error = reader.Error;
			return false;
		}
		if (ended)
		{
			error = fileName + ":" + decimal(lineNumber) + ": expected nothing after 'end', got a line for frame " +
				decimal(entry.Frame);
			return false;
		}
		// Equal frames are fine, as several things can happen between two frames. After frames 5,
		// 5 and 7, a line for frame 6 is refused.
		if (!replay.Entries.empty() && entry.Frame < replay.Entries.back().Frame)
		{
			error = fileName + ":" + decimal(lineNumber) + ": expected frame " +
				decimal(replay.Entries.back().Frame) + " or later, got " + decimal(entry.Frame);
			return false;
		}
		if (entry.Kind == ERE_END && entry.Frame == 0)
		{
			error = fileName + ":" + decimal(lineNumber) + ": expected 'end' after at least one frame, got frame 0";
			return false;
		}
		ended = entry.Kind == ERE_END;
		replay.Entries.push_back(entry);
	}
	if (!headerSeen)
	{
		error = fileName + ":1: expected 'prismora-replay 1' as the first line, got an empty file";
		return false;
	}
	// The step has no usable default and must be given; seeds and "end" may be missing.
	if (!stepSeen)
	{
		error = fileName + ":" + decimal(lineNumber) + ": expected a 'step MS' line (the fixed step it was recorded with)";
		return false;
	}
	return true;
}

bool CReplayFile::load(const std::string& fileName, SReplay& replay, std::string& error)
{
	std::string text;
	// A failed read stops before parse, so error keeps the read's message.
	return CWholeFile::read(fileName, MAX_FILE_BYTES, text, error) && parse(text, fileName, replay, error);
}

std::string CReplayFile::formatHeader(u32 step, const SRunSeeds& seeds)
{
	return std::string(HEADER) + " " + decimal(VERSION) + "\nstep " + decimal(step) + "\nseed engine " +
		decimal(seeds.Engine) + "\nseed c-rand " + decimal(seeds.CRand) + "\nseed script " + decimal(seeds.Script) +
		"\n";
}

// The range test on the mouse event also keeps the index into MOUSE_EVENTS in formatEntry within
// the table.
bool CReplayFile::carries(const SEvent& event)
{
	return event.EventType == EET_KEY_INPUT_EVENT ||
		(event.EventType == EET_MOUSE_INPUT_EVENT && static_cast<u32>(event.MouseInput.Event) < MOUSE_EVENT_COUNT) ||
		event.EventType == EET_JOYSTICK_INPUT_EVENT;
}

// A name with a space would be split into two words on reading, so such a key is written as its
// code, which readKey also takes.
std::string CReplayFile::keyName(EKEY_CODE key)
{
	const std::string name = CKeyNameTable::findName(static_cast<s32>(key));
	return name.empty() || name.find(' ') != std::string::npos ? decimal(key) : name;
}

// Writes what readEntry reads, with the words in the same order. An empty result means there is no
// line to write.
std::string CReplayFile::formatEntry(const SReplayEntry& entry)
{
	std::string line = decimal(entry.Frame);
	switch (entry.Kind)
	{
	case ERE_CURSOR: return line + " cursor " + decimal(entry.X) + " " + decimal(entry.Y);
	case ERE_SIZE: return line + " size " + decimal(entry.X) + " " + decimal(entry.Y);
	case ERE_FOCUS: return line + (entry.Focused ? " focus in" : " focus out");
	case ERE_END: return line + " end";
	case ERE_EVENT: break;
	}
	const SEvent& event = entry.Event;
	if (!carries(event))
		return "";
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		// Codes outside the enumeration are folded onto KEY_KEY_CODES_COUNT; together with 0 they
		// give no line, since readKey would refuse them.
		const EKEY_CODE key = static_cast<u32>(event.KeyInput.Key) < KEY_KEY_CODES_COUNT ? event.KeyInput.Key : KEY_KEY_CODES_COUNT;
		if (key == KEY_KEY_CODES_COUNT || key == 0)
			return "";
		line += " key " + keyName(key) + (event.KeyInput.PressedDown ? " down" : " up");
		// Left out when 0, which is what readKey assumes without it.
		const u32 character = static_cast<u32>(event.KeyInput.Char);
		if (character && character <= 0x10FFFF)
			line += " char " + decimal(character);
		return line + modifierWords(event.KeyInput.Shift, event.KeyInput.Control);
	}
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		const SEvent::SMouseInput& mouse = event.MouseInput;
		line += std::string(" mouse ") + MOUSE_EVENTS[mouse.Event] + " " + decimal(mouse.X) + " " + decimal(mouse.Y);
		if (mouse.Event == EMIE_MOUSE_WHEEL)
			line += std::string(" ") + CNumberText::formatFixed(std::isfinite(mouse.Wheel) ? mouse.Wheel : 0.0f, 3).c_str();
		// Only the low eight bits are written, the range readMouse accepts: 0x101 becomes "buttons
		// 1".
		if (mouse.ButtonStates & 0xFF)
			line += " buttons " + decimal(mouse.ButtonStates & 0xFF);
		return line + modifierWords(mouse.Shift, mouse.Control);
	}
	const SEvent::SJoystickEvent& joystick = event.JoystickEvent;
	char buttons[16];
	snprintf(buttons, sizeof(buttons), "0x%08x", joystick.ButtonStates);
	line += " joystick " + decimal(joystick.Joystick) + " buttons " + buttons + " axes";
	for (u32 i = 0; i < SEvent::SJoystickEvent::NUMBER_OF_AXES; ++i)
		line += " " + decimal(joystick.Axis[i]);
	return line + " pov " + decimal(joystick.POV);
}

} // namespace prismora
