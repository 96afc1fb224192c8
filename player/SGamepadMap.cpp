/*
 * Builds the default controller map and applies the text of a map file on top of it. The
 * constructor fills in the defaults; parse then walks the text line by line, cuts each line into
 * words, and checks the format line before anything else. Numbers, target names and key names are
 * each validated before an entry is stored. Changes collect in a copy that replaces the object
 * only after the last line has passed, so a failed parse leaves the map as it was.
 */
#include "player/SGamepadMap.h"

#include "engine/CKeyNameTable.h"
#include "engine/CNumberText.h"

#include <cstdlib>
#include <cstring>

using namespace irr;

namespace prismora
{

// parse joins the first two words of a line with one blank and compares the result with this, so
// it has to stay two words with a single blank between them.
const char* const SGamepadMap::FORMAT_LINE = "prismora-gamepad-map 1";

namespace
{
const struct
{
	const char* Name;
	SGamepadMap::E_GAMEPAD_TARGET Kind;
} TARGET_NAMES[] = {
	{ "none", SGamepadMap::EGT_NONE },
	{ "key", SGamepadMap::EGT_KEY },
	{ "mouse-left", SGamepadMap::EGT_MOUSE_LEFT },
	{ "mouse-right", SGamepadMap::EGT_MOUSE_RIGHT },
	{ "mouse-middle", SGamepadMap::EGT_MOUSE_MIDDLE },
	{ "shoot", SGamepadMap::EGT_SHOOT },
	{ "escape", SGamepadMap::EGT_ESCAPE },
	{ "move-forward", SGamepadMap::EGT_MOVE_FORWARD },
	{ "move-backward", SGamepadMap::EGT_MOVE_BACKWARD },
	{ "move-left", SGamepadMap::EGT_MOVE_LEFT },
	{ "move-right", SGamepadMap::EGT_MOVE_RIGHT },
	{ "move-x", SGamepadMap::EGT_MOVE_X },
	{ "move-y", SGamepadMap::EGT_MOVE_Y },
	{ "look-x", SGamepadMap::EGT_LOOK_X },
	{ "look-y", SGamepadMap::EGT_LOOK_Y },
};

// Without a key argument, Key gets the same "no key" value that a default STarget has.
SGamepadMap::STarget target(SGamepadMap::E_GAMEPAD_TARGET kind, EKEY_CODE key = KEY_KEY_CODES_COUNT)
{
	SGamepadMap::STarget t;
	t.Kind = kind;
	t.Key = key;
	return t;
}

// Splits a line at blanks; a '#' starts a comment.
void splitWords(const std::string& line, std::string words[], u32 capacity, u32& count)
{
	// Counts every word but stores only the first capacity of them, so a caller can tell that a
	// line has too many. A '#' also ends a word it touches: "button 3#x" gives "button" and "3".
	count = 0;
	size_t i = 0;
	while (i < line.size())
	{
		if (line[i] == '#')
			break;
		if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
		{
			++i;
			continue;
		}
		size_t end = i;
		while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#')
			++end;
		if (count < capacity)
			words[count] = line.substr(i, end - i);
		++count;
		i = end;
	}
}

bool parseIndex(const std::string& text, u32 limit, u32& out)
{
	// At most three digits keeps atoi far from overflow. Leading zeros pass, so "007" is 7, while
	// "32" with a limit of 32 is refused by the last test.
	if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	out = static_cast<u32>(atoi(text.c_str()));
	return out < limit;
}

bool parseFraction(const std::string& text, f32 low, f32 high, f32& out)
{
	const c8* end = 0;
	// The range test is written as a negated "inside" so that a NaN, for which both comparisons
	// are false, is refused too. Text left over after the number also fails, and out is written
	// only on success.
	const f64 value = CNumberText::parse(text.c_str(), &end);
	if (text.empty() || !end || *end != 0 || !(value >= low && value <= high))
		return false;
	out = static_cast<f32>(value);
	return true;
}
} // namespace

// Entries not assigned here keep STarget's default and do nothing. AxisNegative stays empty
// because the axes bound here are all whole ones.
SGamepadMap::SGamepadMap() : DeadZone(0.3f), LookRate(0.5f)
{
	// The layout of the common controllers under the Linux joystick driver.
	Buttons[0] = target(EGT_KEY, KEY_SPACE);  // south
	Buttons[1] = target(EGT_KEY, KEY_RETURN); // east
	Buttons[2] = target(EGT_SHOOT);           // west
	Buttons[4] = target(EGT_MOUSE_LEFT);      // left shoulder
	Buttons[5] = target(EGT_MOUSE_RIGHT);     // right shoulder
	Buttons[7] = target(EGT_ESCAPE);          // start
	AxisPositive[0] = target(EGT_MOVE_X);     // left stick
	AxisPositive[1] = target(EGT_MOVE_Y);
	AxisPositive[3] = target(EGT_LOOK_X);     // right stick
	AxisPositive[4] = target(EGT_LOOK_Y);
	Buttons[11] = target(EGT_MOVE_LEFT);      // d-pad, where the driver reports it as buttons
	Buttons[12] = target(EGT_MOVE_RIGHT);
	Buttons[13] = target(EGT_MOVE_FORWARD);
	Buttons[14] = target(EGT_MOVE_BACKWARD);
}

bool SGamepadMap::parse(const std::string& text, const std::string& fileName, std::string& error)
{
	// Starts from the current entries, not from blank ones, so what the file doesn't name keeps
	// its binding. When a file names an entry twice, the later line wins.
	SGamepadMap result = *this;
	u32 lineNumber = 0;
	size_t start = 0;
	bool sawFormat = false;
	while (start <= text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		// Moved on before any check, so each continue below goes to the next line. At the end of
		// the text this makes start exceed text.size(), which ends the loop even after a continue.
		start = end + 1;
		++lineNumber;
		const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
		std::string words[5];
		u32 count = 0;
		splitWords(line, words, 5, count);
		if (count == 0)
		{
			// Blank and comment-only lines are skipped, also ahead of the format line.
			if (end == text.size())
				break;
			continue;
		}
		if (!sawFormat)
		{
			if (count != 2 || words[0] + " " + words[1] != FORMAT_LINE)
			{
				error = where + "expected \"" + FORMAT_LINE + "\" as the first line";
				return false;
			}
			sawFormat = true;
			continue;
		}
		if (words[0] == "dead-zone" || words[0] == "look-rate")
		{
			const bool dead = words[0] == "dead-zone";
			// The conditional picks the field itself, so parseFraction writes straight into the
			// copy.
			if (count != 2 || !parseFraction(words[1], dead ? 0.0f : 0.0f, dead ? 0.95f : 100.0f,
					dead ? result.DeadZone : result.LookRate))
			{
				error = where + "expected " + words[0] + (dead ? " and a number from 0 to 0.95" : " and a number from 0 to 100");
				return false;
			}
			continue;
		}
		if (words[0] != "button" && words[0] != "axis")
		{
			error = where + "expected button, axis, dead-zone or look-rate, got \"" + words[0] + "\"";
			return false;
		}
		const bool isButton = words[0] == "button";
		// A missing number becomes an empty string, which parseIndex refuses. Once that check has
		// passed, words[1] is known to exist.
		std::string number = count > 1 ? words[1] : std::string();
		char sign = 0;
		if (!isButton && number.size() && (number.back() == '+' || number.back() == '-'))
		{
			// "axis 2-" becomes index 2 with sign '-'. Only an axis has its sign cut off, so
			// "button 3+" fails as a number.
			sign = number.back();
			number.pop_back();
		}
		u32 index = 0;
		if (!parseIndex(number, isButton ? BUTTON_COUNT : AXIS_COUNT, index))
		{
			error = where + (isButton ? "expected a button number from 0 to 31"
									  : "expected an axis number from 0 to 5, with + or - for one direction");
			return false;
		}
		if (count < 3)
		{
			error = where + "expected what " + words[0] + " " + words[1] + " does";
			return false;
		}
		STarget t;
		bool known = false;
		for (const auto& name : TARGET_NAMES)
			if (words[2] == name.Name)
			{
				t.Kind = name.Kind;
				known = true;
			}
		if (!known)
		{
			error = where + "expected none, key NAME, mouse-left, mouse-right, mouse-middle, shoot, escape, "
							"move-forward, move-backward, move-left, move-right, move-x, move-y, look-x or look-y, got \"" +
				words[2] + "\"";
			return false;
		}
		// Key names may have blanks ("Left Mouse Button" is not one we take; "Space", "Up", "A" are).
		if (t.Kind == EGT_KEY)
		{
			// The name must be exactly one word, because further words raise count above 4. Codes
			// up to 2 are refused as well: in Irrlicht, 1 and 2 are the left and right mouse
			// buttons.
			const s32 code = count == 4 ? CKeyNameTable::findCode(words[3].c_str()) : CKeyNameTable::UNKNOWN_CODE;
			if (code == CKeyNameTable::UNKNOWN_CODE || code <= 2)
			{
				error = where + "expected a key name after key (Space, Enter, Escape, Tab, Shift, Control, Up, "
								"Down, Left, Right, Delete, A to Z, 0 to 9)";
				return false;
			}
			t.Key = static_cast<EKEY_CODE>(code);
		}
		else if (count != 3)
		{
			error = where + "expected nothing after " + words[2];
			return false;
		}
		// A button or half an axis gives only one direction, so it can't drive a target that reads
		// both.
		if (isWholeAxis(t.Kind) && (isButton || sign))
		{
			error = where + words[2] + " takes a whole axis: expected axis N without + or -";
			return false;
		}
		if (isButton)
			result.Buttons[index] = t;
		else if (sign == '-')
			result.AxisNegative[index] = t;
		else if (sign == '+')
			result.AxisPositive[index] = t;
		else
		{
			// A button-like target on a whole axis: both directions.
			result.AxisPositive[index] = t;
			// A whole-axis target clears the negative side, so a binding from an earlier line such
			// as "axis 2- shoot" doesn't survive beside it.
			result.AxisNegative[index] = isWholeAxis(t.Kind) ? STarget() : t;
		}
		if (end == text.size())
			break;
	}
	// Reached when the text holds no words at all, for instance when it is empty or only comments.
	if (!sawFormat)
	{
		error = fileName + ":1: expected \"" + FORMAT_LINE + "\" as the first line";
		return false;
	}
	*this = result;
	return true;
}

} // namespace prismora
