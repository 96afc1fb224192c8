/*
 * Shows an image at the screen position of a point in the scene and stores the texts of up to
 * three click actions. Each frame the node registers for the transparent pass, and render projects
 * its absolute position and draws the image centred there. The size is in pixels, so distance from
 * the camera does not change it. Attributes and the binary record both carry the same data, and
 * each reader depends on the names or order its writer uses.
 */
#include "nodes/CVexelHotspotNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
// Stands for "no position": projectToScreen returns it on failure and render compares against it
// to skip drawing.
const core::position2di OFF_SCREEN(-10000, -10000);
} // namespace

CVexelHotspotNode::CVexelHotspotNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position, scene::ISceneCollisionManager* collision)
	: ISceneNode(parent, manager, id, position), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), Width(32), Height(32),
	  Image(0), Collision(collision)
{
	// The image has a size in pixels that is unrelated to the box, so culling by the box could
	// hide an image that is still on screen.
	setAutomaticCulling(scene::EAC_OFF);
}

CVexelHotspotNode::~CVexelHotspotNode()
{
	// Gives back the reference held on the image.
	setImage(0);
}

SVexelCreatedNode CVexelHotspotNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer*)
{
	// The manager may be 0; the node then has no collision manager. Both pointers returned below
	// name this one node.
	CVexelHotspotNode* node = new CVexelHotspotNode(parent, manager, header.Id, header.Position,
		manager ? manager->getSceneCollisionManager() : 0);
	SVexelCreatedNode created = { node, node };
	return created;
}

void CVexelHotspotNode::setSize(s32 width, s32 height)
{
	Width = width;
	Height = height;
}

// The node holds one reference to its current image. Setting the same image again changes nothing,
// and 0 releases it.
void CVexelHotspotNode::setImage(video::ITexture* image)
{
	if (image == Image)
		return;
	if (image)
		image->grab();
	if (Image)
		Image->drop();
	Image = image;
}

// The point is in world space, and a camera of 0 means the active one. The result is in pixels of
// the whole screen, not of the viewport.
core::position2di CVexelHotspotNode::projectToScreen(const core::vector3df& point, scene::ICameraSceneNode* camera) const
{
	if (!camera && SceneManager)
		camera = SceneManager->getActiveCamera();
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!camera || !driver)
		return OFF_SCREEN;

	// Projection times view, so a point goes through the view matrix first.
	core::matrix4 m = camera->getProjectionMatrix();
	m *= camera->getViewMatrix();
	f32 v[4] = { point.X, point.Y, point.Z, 1.0f };
	m.multiplyWith1x4Matrix(v);
	// A negative w lies behind the camera and would otherwise appear mirrored in front of it. A w
	// of exactly 0 passes and is divided by 1 below.
	if (v[3] < 0.0f)
		return OFF_SCREEN;

	const core::dimension2du screen = driver->getScreenSize();
	const core::rect<s32> viewport = driver->getViewPort();
	const s32 vw = viewport.getWidth();
	const s32 vh = viewport.getHeight();
	// An empty viewport would divide by zero; the screen then stands for it.
	const f32 sx = vw > 0 ? static_cast<f32>(screen.Width) / static_cast<f32>(vw) : 1.0f;
	const f32 sy = vh > 0 ? static_cast<f32>(screen.Height) / static_cast<f32>(vh) : 1.0f;
	// Half the screen, reached through the viewport: a screen 800 wide with a viewport 400 wide
	// gives sx = 2 and hw = 2 * 200 = 400.
	const s32 hw = static_cast<s32>(sx * static_cast<f32>((vw > 0 ? vw : static_cast<s32>(screen.Width)) / 2));
	const s32 hh = static_cast<s32>(sy * static_cast<f32>((vh > 0 ? vh : static_cast<s32>(screen.Height)) / 2));
	const f32 zDiv = v[3] == 0.0f ? 1.0f : 1.0f / v[3];
	// Y is subtracted because screen rows count downwards. With hw = 400, hh = 300, x = y = 1 and
	// w = 2, the result is (600, 150). Adding 0.5 before floor rounds to the nearest pixel for
	// negative values too, where a plain cast would cut towards zero.
	return core::position2di(hw + static_cast<s32>(std::floor(hw * v[0] * zDiv + 0.5f)),
		hh - static_cast<s32>(std::floor(hh * v[1] * zDiv + 0.5f)));
}

void CVexelHotspotNode::OnRegisterSceneNode()
{
	// The transparent pass comes after the solid one, so solid geometry drawn there does not paint
	// over the image. The base call passes the registration on to the children.
	if (IsVisible && SceneManager)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
	ISceneNode::OnRegisterSceneNode();
}

void CVexelHotspotNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!Image || !driver)
		return;
	const core::position2di p = projectToScreen(getAbsolutePosition());
	if (p == OFF_SCREEN)
		return;
	const core::dimension2du screen = driver->getScreenSize();
	const core::rect<s32> viewport = driver->getViewPort();
	// The same scale as in the projection: a width of 32 becomes 64 when the viewport is half as
	// wide as the screen.
	const f32 sx = viewport.getWidth() > 0 ? static_cast<f32>(screen.Width) / viewport.getWidth() : 1.0f;
	const f32 sy = viewport.getHeight() > 0 ? static_cast<f32>(screen.Height) / viewport.getHeight() : 1.0f;
	const s32 w = static_cast<s32>(sx * Width);
	const s32 h = static_cast<s32>(sy * Height);
	// Halves are whole numbers, so an odd size loses a pixel: 33 gives 16 on each side, 32 in all.
	const core::rect<s32> target(p.X - w / 2, p.Y - h / 2, p.X + w / 2, p.Y + h / 2);
	const core::dimension2du size = Image->getOriginalSize();
	// The source is the whole image in its original size, stretched to the target; the last
	// argument below turns on its alpha channel.
	const core::rect<s32> source(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
	driver->draw2DImage(Image, target, source, 0, 0, true);
}

scene::ESCENE_NODE_TYPE CVexelHotspotNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_HOTSPOT);
}

scene::ISceneNode* CVexelHotspotNode::clone(scene::ISceneNode*, scene::ISceneManager*)
{
	// Hotspots are not copied, so cloning a parent leaves them out and a direct caller must expect
	// 0.
	return 0;
}

void CVexelHotspotNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Calls this function again with plain options, which takes the lower path and writes the
		// selected actions with their texts.
		CVexelHotspotNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addFloat("SpotPositionX", Data.SpotPosition.X);
			out->addFloat("SpotPositionY", Data.SpotPosition.Y);
			out->addInt("SpotIndex", Data.SpotIndex);
			out->addString("Note", Data.Note.c_str());
			out->addBool("NoteFlag", Data.NoteFlag);
			// The texts of the actions not selected are kept too.
			if (!Data.OpenWebsite)
			{
				// The plain pass has already written these for a selected action; the opposite
				// test here keeps a name from being added twice.
				out->addString("Website", Data.Website.c_str());
				out->addString("Target", Data.Target.c_str());
			}
			if (!Data.GotoScene)
				out->addString("Scene", Data.Scene.c_str());
			if (!Data.ExecuteScript)
				out->addString("JScript", Data.Script.c_str());
		}
		return;
	}
	// In full mode a hotspot adds no attributes, and deserializeAttributes ignores them in the
	// same way.
	if (!out || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::writeCommon(this, out);
	out->addInt("Width (pixels)", Width);
	out->addInt("Height (pixels)", Height);
	out->addString("Caption", Data.Caption.c_str());
	out->addTexture("Image", Image);
	out->addBool("OnClick open website", Data.OpenWebsite);
	if (Data.OpenWebsite)
	{
		out->addString("Website", Data.Website.c_str());
		out->addString("Target", Data.Target.c_str());
	}
	out->addBool("OnClick goto scene", Data.GotoScene);
	if (Data.GotoScene)
		out->addString("Scene", Data.Scene.c_str());
	out->addBool("OnClick execute JScript", Data.ExecuteScript);
	if (Data.ExecuteScript)
		out->addString("JScript", Data.Script.c_str());
}

void CVexelHotspotNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelHotspotNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("SpotPositionX"))
				Data.SpotPosition.X = in->getAttributeAsFloat("SpotPositionX");
			if (in->existsAttribute("SpotPositionY"))
				Data.SpotPosition.Y = in->getAttributeAsFloat("SpotPositionY");
			if (in->existsAttribute("SpotIndex"))
				Data.SpotIndex = in->getAttributeAsInt("SpotIndex");
			if (in->existsAttribute("Note"))
				Data.Note = in->getAttributeAsString("Note");
			if (in->existsAttribute("NoteFlag"))
				Data.NoteFlag = in->getAttributeAsBool("NoteFlag");
			// Runs after the plain pass, which reads texts of selected actions only. The texts of
			// the others come back here without their flags being set.
			if (in->existsAttribute("Website"))
				Data.Website = in->getAttributeAsString("Website");
			if (in->existsAttribute("Target"))
				Data.Target = in->getAttributeAsString("Target");
			if (in->existsAttribute("Scene"))
				Data.Scene = in->getAttributeAsString("Scene");
			if (in->existsAttribute("JScript"))
				Data.Script = in->getAttributeAsString("JScript");
		}
		return;
	}
	if (!in || CVexelNodeAttributes::isFullMode(options))
		return;
	CVexelNodeAttributes::readCommon(this, in);
	// Apart from the image, these values are read without a test for presence, so the set has to
	// be complete, as serializeAttributes writes it.
	Width = in->getAttributeAsInt("Width (pixels)");
	Height = in->getAttributeAsInt("Height (pixels)");
	Data.Caption = in->getAttributeAsString("Caption");
	// A missing entry keeps the current image, while an entry without a texture clears it.
	if (in->existsAttribute("Image"))
		setImage(in->getAttributeAsTexture("Image"));
	Data.OpenWebsite = in->getAttributeAsBool("OnClick open website");
	// Switching an action off leaves its stored text untouched, so the text is still there when
	// the action is switched on again.
	if (Data.OpenWebsite)
	{
		Data.Website = in->getAttributeAsString("Website");
		Data.Target = in->getAttributeAsString("Target");
	}
	Data.GotoScene = in->getAttributeAsBool("OnClick goto scene");
	if (Data.GotoScene)
		Data.Scene = in->getAttributeAsString("Scene");
	Data.ExecuteScript = in->getAttributeAsBool("OnClick execute JScript");
	if (Data.ExecuteScript)
		Data.Script = in->getAttributeAsString("JScript");
}

// Fixed fields come first, in the order readHotspotData expects, then one chunk for each selected
// action. The text of an action that is not selected does not reach the record.
void CVexelHotspotNode::writeHotspotData(CVexelSerializer* writer) const
{
	writer->writeString(Data.Caption);
	// The image is stored by its texture name; an empty string means there is none.
	writer->writeString(Image ? core::stringc(Image->getName().getPath()) : core::stringc());
	writer->writeFloat(Data.SpotPosition.X);
	writer->writeFloat(Data.SpotPosition.Y);
	writer->writeInt(Data.SpotIndex);
	writer->writeString(Data.Note);
	writer->writeBool(Data.NoteFlag);
	if (Data.ExecuteScript)
	{
		writer->beginChunk(VEXEL_TAG_HOTSPOT_6);
		writer->writeString(Data.Script);
		writer->endChunk();
	}
	if (Data.GotoScene)
	{
		writer->beginChunk(VEXEL_TAG_HOTSPOT_4);
		writer->writeString(Data.Scene);
		writer->endChunk();
	}
	if (Data.OpenWebsite)
	{
		writer->beginChunk(VEXEL_TAG_HOTSPOT_5);
		writer->writeString(Data.Website);
		writer->writeString(Data.Target);
		writer->endChunk();
	}
}

// An action is switched on by the presence of its chunk, in whatever order the chunks come. A
// chunk that is absent leaves flag and text as they were, so a clean state needs a fresh node.
void CVexelHotspotNode::readHotspotData(CVexelDeserializer* reader)
{
	reader->readString(Data.Caption);
	setImage(reader->readTextureReference());
	Data.SpotPosition.X = reader->readFloat();
	Data.SpotPosition.Y = reader->readFloat();
	Data.SpotIndex = reader->readInt();
	reader->readString(Data.Note);
	Data.NoteFlag = reader->readBool();
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_HOTSPOT_4:
			reader->readString(Data.Scene);
			Data.GotoScene = true;
			break;
		case VEXEL_TAG_HOTSPOT_5:
			reader->readString(Data.Website);
			reader->readString(Data.Target);
			Data.OpenWebsite = true;
			break;
		case VEXEL_TAG_HOTSPOT_6:
			reader->readString(Data.Script);
			Data.ExecuteScript = true;
			break;
		default:
			break; // the loop skips what it does not know
		}
	}
}

void CVexelHotspotNode::writeData(CVexelSerializer* writer) const
{
	writer->writeBox(Box);
	writer->writeInt(Width);
	writer->writeInt(Height);
	// The hotspot data is wrapped in its own chunk, and readData finds it by this tag. The action
	// chunks nest inside it, so it may only be closed after writeHotspotData has returned.
	writer->beginChunk(VEXEL_TAG_HOTSPOT_3);
	writeHotspotData(writer);
	writer->endChunk();
}

void CVexelHotspotNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	Width = reader->readInt();
	Height = reader->readInt();
	// Without a matching chunk only box and size are replaced.
	CVexelChunkLoop loop(reader);
	while (loop.next())
		if (loop.getTag() == VEXEL_TAG_HOTSPOT_3)
			readHotspotData(reader);
}

video::SMaterial& CVexelHotspotNode::getMaterial(u32)
{
	// Each call resets the one shared object, so a reference kept from an earlier call loses what
	// was written to it.
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
