/*
 * Draws one textured quad that turns with the active camera, and stores it both as engine
 * attributes and as a compact binary record. Size and IsVertical feed recalculateBox, so setSize
 * and setVertical end by rebuilding Box, while the loading paths can put a stored box in its
 * place. Vertex colours and texture coordinates are set up front, and render() fills in positions
 * and normals just before drawing. A node made by createFromRecord has stand-by values until
 * readData replaces them with the record's payload.
 */
#include "nodes/CVexelBillboardSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
// Bits of the flag byte shared by writeData and readData. Changing a value changes the meaning of
// records already written.
const u8 FLAG_OCCLUDES_LIGHT = 1;
const u8 FLAG_VERTICAL = 2;

f32 nonZero(f32 value)
{
	return value == 0.0f ? 1.0f : value;
}
} // namespace

CVexelBillboardSceneNode::CVexelBillboardSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position, const core::dimension2df& size, video::SColor topColor,
	video::SColor bottomColor)
	: IBillboardSceneNode(parent, manager, id, position), OccludesLight(false), IsVertical(false)
{
	// The corners run lower right, upper right, upper left, lower left as seen by the viewer.
	// render() and setColor rely on this same order.
	const core::vector2df textureCoordinates[4] = { core::vector2df(1, 1), core::vector2df(1, 0),
		core::vector2df(0, 0), core::vector2df(0, 1) };
	for (u32 i = 0; i < 4; ++i)
		Vertices[i].TCoords = textureCoordinates[i];
	// Two triangles sharing the diagonal from vertex 0 to vertex 2.
	const u16 indices[6] = { 0, 2, 1, 0, 3, 2 };
	for (u32 i = 0; i < 6; ++i)
		Indices[i] = indices[i];
	// Needs IsVertical already initialised, because recalculateBox picks the box's shape by it.
	setSize(size);
	setColor(topColor, bottomColor);
}

SVexelCreatedNode CVexelBillboardSceneNode::createFromRecord(scene::ISceneNode* parent,
	scene::ISceneManager* manager, const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	const video::SColor white(0xFFFFFFFF);
	CVexelBillboardSceneNode* node = new CVexelBillboardSceneNode(parent, manager, header.Id, header.Position,
		core::dimension2df(10.0f, 10.0f), white, white);
	// Both members refer to the one new object. The reader is not touched here, so the payload is
	// still unread when this returns.
	SVexelCreatedNode created = { node, node };
	return created;
}

void CVexelBillboardSceneNode::setSize(const core::dimension2df& size)
{
	// A width of 0 and height of 20 are stored as 1 and 20, so Size set this way never has an
	// empty side.
	Size.Width = nonZero(size.Width);
	Size.Height = nonZero(size.Height);
	recalculateBox();
}

void CVexelBillboardSceneNode::setSize(f32 height, f32 bottomEdgeWidth, f32 topEdgeWidth)
{
	setSize(core::dimension2df(bottomEdgeWidth, height));
}

const core::dimension2df& CVexelBillboardSceneNode::getSize() const
{
	return Size;
}

void CVexelBillboardSceneNode::getSize(f32& height, f32& bottomEdgeWidth, f32& topEdgeWidth) const
{
	height = Size.Height;
	// One width is stored, so both edges report the same value.
	bottomEdgeWidth = Size.Width;
	topEdgeWidth = Size.Width;
}

void CVexelBillboardSceneNode::setColor(const video::SColor& overallColor)
{
	for (u32 i = 0; i < 4; ++i)
		Vertices[i].Color = overallColor;
}

void CVexelBillboardSceneNode::setColor(const video::SColor& topColor, const video::SColor& bottomColor)
{
	Vertices[0].Color = bottomColor;
	Vertices[1].Color = topColor;
	Vertices[2].Color = topColor;
	Vertices[3].Color = bottomColor;
}

void CVexelBillboardSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
	topColor = Vertices[1].Color;
	bottomColor = Vertices[0].Color;
}

void CVexelBillboardSceneNode::setVertical(bool vertical)
{
	IsVertical = vertical;
	// The box has a different shape in each mode, so it has to follow the flag at once.
	recalculateBox();
}

void CVexelBillboardSceneNode::recalculateBox()
{
	if (IsVertical)
	{
		// These are half extents around the node's origin. A size of 10 by 20 gives about 3.33
		// sideways and 6.67 up and down; depth uses the width, since the quad may turn about the Y
		// axis.
		const f32 w = Size.Width / 3.0f;
		const f32 h = Size.Height / 3.0f;
		Box = core::aabbox3df(-w, -h, -w, w, h, w);
	}
	else
	{
		// A freely turning quad gets a cube, so no direction is favoured: 10 by 20 gives (10 + 20)
		// / 6 = 5 each way.
		const f32 b = (Size.Width + Size.Height) / 6.0f;
		Box = core::aabbox3df(-b, -b, -b, b, b, b);
	}
}

void CVexelBillboardSceneNode::OnRegisterSceneNode()
{
	if (IsVisible && SceneManager)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
	// Called whatever the outcome above, as the base class passes the registration on to the
	// children.
	ISceneNode::OnRegisterSceneNode();
}

void CVexelBillboardSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : 0;
	if (!driver || !camera)
		return;

	const core::vector3df position = getAbsolutePosition();
	// The camera's viewing direction is used, not the line from camera to node, so billboards
	// under one camera are all parallel to each other.
	core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
	view.normalize();
	const core::vector3df up = camera->getUpVector();
	// With up (0, 1, 0) and view (0, 0, 1) this is (1, 0, 0), the viewer's right.
	core::vector3df horizontal = up.crossProduct(view);
	if (horizontal.getLength() == 0.0f)
		horizontal.set(up.Y, up.X, up.Z); // looking along the up vector: any sideways direction serves
	horizontal.normalize();
	// Half the width, because the corners lie on both sides of the centre.
	horizontal *= 0.5f * Size.Width;

	core::vector3df vertical;
	if (IsVertical)
		vertical.set(0.0f, -0.5f * Size.Height, 0.0f);
	else
	{
		// Points down on the screen: (1, 0, 0) crossed with (0, 0, 1) is (0, -1, 0). The upright
		// case above uses negative Y for the same reason, so vertex 0 is a bottom corner in both
		// modes.
		vertical = horizontal.crossProduct(view);
		vertical.normalize();
		vertical *= 0.5f * Size.Height;
	}

	Vertices[0].Pos = position + horizontal + vertical;
	Vertices[1].Pos = position + horizontal - vertical;
	Vertices[2].Pos = position - horizontal - vertical;
	Vertices[3].Pos = position - horizontal + vertical;
	for (u32 i = 0; i < 4; ++i)
		Vertices[i].Normal = -view;

	// The vertices are already in world space.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Material);
	// The last argument counts triangles, not indices.
	driver->drawIndexedTriangleList(Vertices, 4, Indices, 2);
}

video::SMaterial& CVexelBillboardSceneNode::getMaterial(u32 i)
{
	if (i == 0)
		return Material;
	// Reset on each call, so changes made through an earlier out-of-range reference neither
	// persist nor reach the drawn material.
	Scratch = video::SMaterial();
	return Scratch;
}

scene::ESCENE_NODE_TYPE CVexelBillboardSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_BILLBOARD);
}

scene::ISceneNode* CVexelBillboardSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	const video::SColor white(0xFFFFFFFF);
	CVexelBillboardSceneNode* copy =
		new CVexelBillboardSceneNode(newParent, newManager, ID, RelativeTranslation, Size, white, white);
	// Takes over the engine's common node state, and clones children and animators into the new
	// manager.
	copy->cloneMembers(this, newManager);
	copy->Material = Material;
	copy->OccludesLight = OccludesLight;
	copy->IsVertical = IsVertical;
	// The parent holds its own reference, so the one from new is released. Without a parent the
	// caller receives that reference and must drop it.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexelBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// The class-qualified call below runs this very method again with reduced options, bypassing
	// any override in a derived class. Box is added because it can differ from what the size would
	// give.
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelBillboardSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
		}
		return;
	}
	if (!out)
		return;
	// The full set carries the colours but not the two flags; the set after it carries the flags
	// but not the colours.
	if (CVexelNodeAttributes::isFullMode(options))
	{
		ISceneNode::serializeAttributes(out, options);
		out->addFloat("Width", Size.Width);
		out->addFloat("Height", Size.Height);
		out->addColor("Shade_Top", Vertices[1].Color);
		out->addColor("Shade_Down", Vertices[0].Color);
		return;
	}
	CVexelNodeAttributes::writeCommon(this, out);
	out->addFloat("Width", Size.Width);
	out->addFloat("Height", Size.Height);
	out->addBool("OccludesLight", OccludesLight);
	out->addBool("IsVertical", IsVertical);
}

void CVexelBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelBillboardSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// After the size: the document's box is kept as stored.
			CVexelNodeAttributes::readBox(in, Box);
		}
		return;
	}
	if (!in)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
	{
		// Irrlicht's reader takes "Id" even when it is absent; the authoring set keeps the id then.
		const s32 id = ID;
		ISceneNode::deserializeAttributes(in, options);
		if (!in->existsAttribute("Id"))
			ID = id;
		// An absent size attribute reads as 0, which setSize turns into 1.
		setSize(core::dimension2df(in->getAttributeAsFloat("Width"), in->getAttributeAsFloat("Height")));
		// setColor takes both colours at once, so each starts from its current value and an absent
		// attribute leaves it unchanged.
		video::SColor top = Vertices[1].Color;
		video::SColor bottom = Vertices[0].Color;
		if (in->existsAttribute("Shade_Top"))
			top = in->getAttributeAsColor("Shade_Top");
		if (in->existsAttribute("Shade_Down"))
			bottom = in->getAttributeAsColor("Shade_Down");
		setColor(top, bottom);
		return;
	}
	CVexelNodeAttributes::readCommon(this, in);
	const f32 width = in->getAttributeAsFloat("Width");
	const f32 height = in->getAttributeAsFloat("Height");
	OccludesLight = in->getAttributeAsBool("OccludesLight");
	IsVertical = in->getAttributeAsBool("IsVertical");
	// Comes after IsVertical is assigned, so that the box is rebuilt for the new mode.
	setSize(core::dimension2df(width, height));
}

void CVexelBillboardSceneNode::writeData(CVexelSerializer* writer) const
{
	// The field order is the record's format and must match readData step by step.
	writer->writeBox(Box);
	writer->writeFloat(Size.Width);
	writer->writeFloat(Size.Height);
	u8 flags = 0;
	if (OccludesLight)
		flags |= FLAG_OCCLUDES_LIGHT;
	if (IsVertical)
		flags |= FLAG_VERTICAL;
	// With both flags set the byte is 1 | 2 = 3.
	writer->writeByte(flags);
}

void CVexelBillboardSceneNode::readData(CVexelDeserializer* reader)
{
	// The document's box is kept as stored: no setSize here.
	Box = reader->readBox();
	// Assigned directly, so a stored zero stays zero here, unlike with setSize.
	Size.Width = reader->readFloat();
	Size.Height = reader->readFloat();
	const u8 flags = reader->readByte();
	// Each flag is tested on its own bit, so other bits in the byte have no effect.
	OccludesLight = (flags & FLAG_OCCLUDES_LIGHT) != 0;
	IsVertical = (flags & FLAG_VERTICAL) != 0;
}

} // namespace prismora
