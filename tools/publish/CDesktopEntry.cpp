/*
 * Writes a launcher entry and an icon beside a published game. The game's path is resolved to an
 * absolute one first, and both output names are built from it. The icon comes next, drawn here or
 * loaded and shrunk through a windowless Irrlicht device, and the entry that refers to it comes
 * last. Each output goes to a temporary name and is then renamed, so a reader sees the whole file
 * or none. The text helpers keep no state.
 */
#include "tools/publish/CDesktopEntry.h"

#include <irrlicht.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace irr;

namespace prismora
{

namespace
{
const u32 ICON_SIDE = 128;
// Larger images are scaled down to this: desktops show icons at 256 pixels at most.
const u32 LARGEST_ICON = 256;

//! Our icon: a prism of three shaded faces on a dark rounded square.
video::IImage* makeDefaultIcon(video::IVideoDriver* driver)
{
	// The caller owns the returned image and must drop it.
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(ICON_SIDE, ICON_SIDE));
	const f32 side = static_cast<f32>(ICON_SIDE);
	const core::vector2df top(side * 0.5f, side * 0.16f), left(side * 0.18f, side * 0.8f), right(side * 0.82f, side * 0.8f),
		middle(side * 0.56f, side * 0.62f);
	const core::triangle3df faces[] = {
		core::triangle3df(core::vector3df(top.X, top.Y, 0), core::vector3df(left.X, left.Y, 0), core::vector3df(middle.X, middle.Y, 0)),
		core::triangle3df(core::vector3df(top.X, top.Y, 0), core::vector3df(middle.X, middle.Y, 0), core::vector3df(right.X, right.Y, 0)),
		core::triangle3df(core::vector3df(left.X, left.Y, 0), core::vector3df(right.X, right.Y, 0), core::vector3df(middle.X, middle.Y, 0)) };
	const video::SColor colors[] = { video::SColor(255, 90, 200, 255), video::SColor(255, 230, 110, 255),
		video::SColor(255, 255, 200, 90) };
	const f32 radius = side * 0.18f;
	for (u32 y = 0; y < ICON_SIDE; ++y)
		for (u32 x = 0; x < ICON_SIDE; ++x)
		{
			// Pixels are tested at their centre. The nearest point of the inner square, radius
			// away from each edge, decides the corner: radius is 23.04, so pixel (0, 0) lies 22.54
			// off on both axes, and 1016 exceeds 531, which makes it transparent. Along a straight
			// edge one difference is zero, so the pixel is filled.
			const f32 px = x + 0.5f, py = y + 0.5f;
			// Rounded corners: outside the rounded square is transparent.
			const f32 cx = core::clamp(px, radius, side - radius), cy = core::clamp(py, radius, side - radius);
			video::SColor color(0, 0, 0, 0);
			if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius)
				color = video::SColor(255, 24, 28, 44);
			const core::vector3df point(px, py, 0);
			// The faces meet at middle and together fill the large triangle; on a shared edge the
			// later face wins.
			for (u32 f = 0; f < 3; ++f)
				if (faces[f].isPointInsideFast(point))
					color = colors[f];
			image->setPixel(x, y, color);
		}
	return image;
}

//! The icon as a PNG at path, from source (or ours); false with why in error.
bool writeIcon(const std::string& source, const std::string& path, std::string& error)
{
	SIrrlichtCreationParameters parameters;
	// The null driver opens no window, yet can still load, scale and save images, so this works
	// without a display.
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
	{
		error = "no device to make the icon with";
		return false;
	}
	video::IVideoDriver* driver = device->getVideoDriver();
	video::IImage* image = source.empty() ? makeDefaultIcon(driver) : driver->createImageFromFile(source.c_str());
	bool good = image != 0;
	if (!good)
		error = "cannot read the icon " + source + ": not an image this tool reads (PNG, JPEG, BMP, TGA, ...)";
	if (good)
	{
		const core::dimension2d<u32> size = image->getDimension();
		if (size.Width > LARGEST_ICON || size.Height > LARGEST_ICON)
		{
			// The longer side sets the scale, which keeps the proportions: 1024x512 gives 0.25 and
			// 256x128. A very thin image would round down to zero on its short side, hence the
			// minimum of 1.
			const f32 scale = static_cast<f32>(LARGEST_ICON) / core::max_(size.Width, size.Height);
			const core::dimension2d<u32> smaller(core::max_(1u, static_cast<u32>(size.Width * scale)),
				core::max_(1u, static_cast<u32>(size.Height * scale)));
			video::IImage* scaled = driver->createImage(video::ECF_A8R8G8B8, smaller);
			image->copyToScalingBoxFilter(scaled);
			image->drop();
			// The full-size image is already dropped; from here image owns the scaled one, and the
			// single drop below covers both cases.
			image = scaled;
		}
		// Written beside the icon and renamed over it, so that a failure leaves no half-written image.
		const std::string temporary = path + ".tmp.png";
		// Irrlicht picks the writer by the file's extension, so the temporary name must end in
		// .png too.
		good = driver->writeImageToFile(image, temporary.c_str()) && rename(temporary.c_str(), path.c_str()) == 0;
		if (!good)
		{
			error = "cannot write " + path + ": " + strerror(errno);
			unlink(temporary.c_str());
		}
		image->drop();
	}
	device->drop();
	return good;
}

bool writeText(const std::string& path, const std::string& text, std::string& error)
{
	const std::string temporary = path + ".tmp";
	FILE* file = fopen(temporary.c_str(), "wx");
	bool good = file && fwrite(text.data(), 1, text.size(), file) == text.size();
	good = file && fclose(file) == 0 && good;
	good = good && rename(temporary.c_str(), path.c_str()) == 0;
	if (!good)
	{
		// The message is built before unlink, which may change errno.
		error = "cannot write " + path + ": " + strerror(errno);
		unlink(temporary.c_str());
	}
	return good;
}
} // namespace

std::string CDesktopEntry::escapeValue(const std::string& value)
{
	std::string out;
	for (char c : value)
	{
		// Bytes are compared as unsigned below, since a signed char would make UTF-8 bytes
		// negative and turn them into spaces.
		if (c == '\\')
			out += "\\\\";
		else if (static_cast<unsigned char>(c) < 32 || c == 127)
			out += ' ';
		else
			out += c;
	}
	return out;
}

std::string CDesktopEntry::quoteExecArgument(const std::string& path)
{
	std::string quoted = "\"";
	for (char c : path)
	{
		// Inside double quotes these four keep a special meaning unless a backslash precedes them.
		if (c == '"' || c == '`' || c == '$' || c == '\\')
			quoted += '\\';
		// A field code starts with '%'; a literal one is doubled.
		quoted += c == '%' ? std::string("%%") : std::string(1, c);
	}
	return quoted + "\"";
}

std::string CDesktopEntry::makeEntry(const std::string& name, const std::string& game, const std::string& icon)
{
	// Exec is escaped twice, first as a quoted argument and then as a string value, because a
	// reader undoes the two in reverse. A '$' in the path thus ends up as "\\$", and a single
	// backslash as four.
	return "[Desktop Entry]\n"
		   "Type=Application\n"
		   "Version=1.0\n"
		   "Name=" + escapeValue(name) + "\n"
		   "Comment=" + escapeValue("Play " + name) + "\n"
		   "Exec=" + escapeValue(quoteExecArgument(game)) + "\n"
		   "Icon=" + escapeValue(icon) + "\n"
		   "Terminal=false\n"
		   "Categories=Game;\n";
}

bool CDesktopEntry::write(const std::string& gamePath, const std::string& name, const std::string& iconPath,
	std::vector<std::string>& written, std::string& error)
{
	char absolute[PATH_MAX];
	// realpath also fails when the game does not exist, so the game must be written before this is
	// called.
	if (!realpath(gamePath.c_str(), absolute))
	{
		error = "cannot find " + gamePath + ": " + strerror(errno);
		return false;
	}
	const std::string game = absolute;
	// escapeValue would turn such a character into a space, and the entry would then name another
	// file.
	for (char c : game)
		if (static_cast<unsigned char>(c) < 32 || c == 127)
		{
			error = "a desktop entry cannot name " + gamePath + ": its path holds a control character";
			return false;
		}
	const std::string icon = game + ".png", entry = game + ".desktop";
	if (!writeIcon(iconPath, icon, error))
		return false;
	// Recorded as soon as it exists, so when the entry fails the caller still learns of the icon.
	written.push_back(gamePath + ".png");
	if (!writeText(entry, makeEntry(name, game, icon), error))
		return false;
	written.push_back(gamePath + ".desktop");
	return true;
}

} // namespace prismora
