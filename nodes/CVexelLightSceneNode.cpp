/*
 * Keeps one SLight record in step with a scene node and hands it to the video driver in the light
 * pass. In each frame registration comes first: recalculateLight copies the node's absolute
 * transformation into the record, and render then passes the record on, so a moved node lights its
 * new place only after registering. The same record is filled from the binary payload, whose field
 * order is the format, and from attribute sets chosen by the options, where document mode adds
 * fields on top of a plain set. Type numbers read from either source are narrowed to known lights
 * first.
 */
#include "nodes/CVexelLightSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
const f32 ICON_SIZE = 10.0f;
const f32 BOX_EXTENT = 10.0f / 3.0f; // (w + h) / 6 of the 10 × 10 icon
//! Below this radius the light reaches nothing; 1 / radius would overflow.
const f32 SMALLEST_RADIUS = 0.000001f;


// Exact, without tolerance: a colour that comes back unaltered counts as the same, and the
// slightest edit counts as new.
bool sameColor(const video::SColorf& a, const video::SColorf& b)
{
	return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

video::E_LIGHT_TYPE lightTypeFromFile(s32 stored)
{
	// A value no driver knows would fall through their switches: take it as a point light.
	if (stored < video::ELT_POINT || stored >= video::ELT_COUNT)
		return video::ELT_POINT;
	// With Irrlicht's enumeration 0, 1 and 2 arrive here as point, spot and directional; 3 or -1
	// has already become a point light.
	return static_cast<video::E_LIGHT_TYPE>(stored);
}

//! Attenuation of a radius, (0, 1 / radius, 0), kept finite for radii from documents and scripts.
core::vector3df attenuationFor(f32 radius)
{
	// Has to come first: NaN fails every comparison, so it would pass the small-radius test below
	// and end up in the attenuation. An infinite radius would give a factor of 0 in all three
	// terms.
	if (!std::isfinite(radius))
		return core::vector3df(1.0f, 0.0f, 0.0f); // unbounded: no falloff
	// Takes in zero and tiny radii of either sign: 0 gives a linear term of about 1,000,000
	// instead of infinity.
	if (fabsf(radius) < SMALLEST_RADIUS)
		return core::vector3df(0.0f, 1.0f / SMALLEST_RADIUS, 0.0f);
	// A radius of 50 gives 0.02, so the divisor 0.02 × distance reaches 1 at distance 50.
	return core::vector3df(0.0f, 1.0f / radius, 0.0f);
}
} // namespace

// Box starts at about ±3.33 on each axis whatever the radius is. A later setRadius does not resize
// it; setExtentBox, a document or a clone does.
CVexelLightSceneNode::CVexelLightSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position, const video::SColorf& color, f32 radius)
	: ILightSceneNode(parent, manager, id, position),
	  Box(-BOX_EXTENT, -BOX_EXTENT, -BOX_EXTENT, BOX_EXTENT, BOX_EXTENT, BOX_EXTENT), EmptyBox(0, 0, 0, 0, 0, 0),
	  Icon("~default_light.png")
{
	LightData.DiffuseColor = color;
	// A channel of 0.5 becomes 0.65, 1 stays 1 and 0 becomes 0.3, so even a black light starts
	// with some highlight.
	LightData.SpecularColor = video::SColorf(0.7f * color.r + 0.3f, 0.7f * color.g + 0.3f, 0.7f * color.b + 0.3f,
		0.7f * color.a + 0.3f);
	// Through the setter, so that the attenuation is derived along with the radius.
	setRadius(radius);
}

CVexelLightSceneNode::~CVexelLightSceneNode()
{
}

// Takes only the id and the position from the header and reads nothing from the reader; the
// payload follows through readData. The result holds the same object twice, once as node and once
// as payload, and the creation reference is not dropped here.
SVexelCreatedNode CVexelLightSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	CVexelLightSceneNode* node = new CVexelLightSceneNode(parent, manager, header.Id, header.Position,
		video::SColorf(video::SColor(0x80FFFFFF)), 50.0f);
	SVexelCreatedNode created = { node, node };
	return created;
}

// Takes the record as it is: the attenuation is not derived from its radius. The next registration
// overwrites Position unless the light is directional, and Direction unless it is a point light.
void CVexelLightSceneNode::setLightData(const video::SLight& light)
{
	LightData = light;
}

const video::SLight& CVexelLightSceneNode::getLightData() const
{
	return LightData;
}

// Writes through this reference bypass the setters, so a caller that changes Radius here has to
// change Attenuation too.
video::SLight& CVexelLightSceneNode::getLightData()
{
	return LightData;
}

// The flag is all that switches the light: OnRegisterSceneNode does not register a hidden node, so
// its record never gets to the driver.
void CVexelLightSceneNode::setVisible(bool isVisible)
{
	ISceneNode::setVisible(isVisible);
}

void CVexelLightSceneNode::setRadius(f32 radius)
{
	LightData.Radius = radius;
	LightData.Attenuation = attenuationFor(radius);
}

f32 CVexelLightSceneNode::getRadius() const
{
	return LightData.Radius;
}

// Changes the type alone; culling and direction follow when recalculateLight runs next.
void CVexelLightSceneNode::setLightType(video::E_LIGHT_TYPE type)
{
	LightData.Type = lightTypeFromFile(type);
}

video::E_LIGHT_TYPE CVexelLightSceneNode::getLightType() const
{
	return LightData.Type;
}

void CVexelLightSceneNode::enableCastShadow(bool shadow)
{
	LightData.CastShadows = shadow;
}

bool CVexelLightSceneNode::getCastShadow() const
{
	return LightData.CastShadows;
}

// Reads the absolute transformation as it stands, so that has to be up to date. Irrlicht brings it
// up to date while animating, before nodes register. A node turned by 90 degrees about Y shines
// along +X.
void CVexelLightSceneNode::recalculateLight()
{
	if (LightData.Type == video::ELT_SPOT || LightData.Type == video::ELT_DIRECTIONAL)
	{
		core::vector3df direction(0.0f, 0.0f, 1.0f);
		getAbsoluteTransformation().rotateVect(direction);
		// The matrix can carry scale, which rotateVect applies as well: a node scaled by 2 gives a
		// vector of length 2 here.
		direction.normalize();
		LightData.Direction = direction;
	}
	// A directional light reports an empty box, which says nothing about what it lights, so it
	// must not be culled by that box. Its Position keeps the last value.
	if (LightData.Type == video::ELT_DIRECTIONAL)
		setAutomaticCulling(scene::EAC_OFF);
	else
	{
		// Set again on each registration, so a culling mode chosen by a caller does not last.
		setAutomaticCulling(scene::EAC_BOX);
		LightData.Position = getAbsolutePosition();
	}
}

void CVexelLightSceneNode::OnRegisterSceneNode()
{
	// Ahead of the visibility test, so that the record follows the node even while the light is
	// hidden.
	recalculateLight();
	if (IsVisible && SceneManager)
	{
		// The second registration, made only with debug data on, is for the icon; render tells the
		// two apart by the current pass.
		SceneManager->registerNodeForRendering(this, scene::ESNRP_LIGHT);
		if (DebugDataVisible)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
	}
	if (CVexelNodeAttributes::isEditorMode(SceneManager))
		Icon.load(SceneManager);
	// The base registers the children, and does so only while this node is visible.
	ISceneNode::OnRegisterSceneNode();
}

void CVexelLightSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return;
	// With debug data on the node renders twice in a frame; without this early return the light
	// would be added twice.
	if (SceneManager->getSceneNodeRenderPass() == scene::ESNRP_TRANSPARENT)
	{
		// Only icons are drawn here; the light itself was added in the light pass.
		Icon.draw(SceneManager, getAbsolutePosition(), core::dimension2df(ICON_SIZE, ICON_SIZE));
		return;
	}
	// Any debug flag brings the icon, but only the bounding box flag brings the outline.
	if (DebugDataVisible & scene::EDS_BBOX)
		drawExtent(driver);
	// Irrlicht's scene manager clears the dynamic lights in each drawAll, so the record has to be
	// handed over anew every frame.
	driver->addDynamicLight(LightData);
}

void CVexelLightSceneNode::drawExtent(video::IVideoDriver* driver) const
{
	video::SMaterial material;
	// Unlit, so that the lines show the plain diffuse colour.
	material.Lighting = false;
	driver->setMaterial(material);
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	const video::SColor color = LightData.DiffuseColor.toSColor();
	if (LightData.Type == video::ELT_DIRECTIONAL)
		driver->draw3DLine(core::vector3df(0, 0, 0), LightData.Direction * LightData.Radius, color);
	else
		driver->draw3DBox(Box, color);
}

const core::aabbox3d<f32>& CVexelLightSceneNode::getBoundingBox() const
{
	// Kept apart from Box so that a light turned back into a point light still has its extent.
	return LightData.Type == video::ELT_DIRECTIONAL ? EmptyBox : Box;
}

scene::ESCENE_NODE_TYPE CVexelLightSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_LIGHT);
}

scene::ISceneNode* CVexelLightSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexelLightSceneNode* copy = new CVexelLightSceneNode(newParent, newManager, ID, RelativeTranslation,
		LightData.DiffuseColor, LightData.Radius);
	copy->cloneMembers(this, newManager);
	// Replaces what the constructor derived, so that a specular colour or an attenuation set apart
	// from colour and radius survives the copy.
	copy->LightData = LightData;
	copy->Box = Box;
	// The parent holds a reference by now, so the creation reference can go. Without a parent it
	// is the only one and passes to the caller.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexelLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// The qualified name avoids virtual dispatch, so an override in a derived class is not
		// entered a second time with the stripped options.
		CVexelLightSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Neither plain set carries the box or the direction, and the player set has neither
			// type nor specular colour.
			CVexelNodeAttributes::writeBox(out, Box);
			out->addInt("Stored LightType", static_cast<s32>(LightData.Type));
			out->addColorf("Stored DiffuseColor", LightData.DiffuseColor);
			out->addColorf("Stored SpecularColor", LightData.SpecularColor);
			out->addVector3d("Direction", LightData.Direction);
		}
		return;
	}
	if (!out)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
		serializeFullAttributes(out, options);
	else
		serializePlayerAttributes(out);
}

void CVexelLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelLightSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			// Has to follow the plain set: reading a new "Color" there overwrites the specular
			// colour, and the stored one is put back here. An absent colour, type or direction
			// leaves its field alone.
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("Stored LightType"))
				LightData.Type = lightTypeFromFile(in->getAttributeAsInt("Stored LightType"));
			if (in->existsAttribute("Stored DiffuseColor"))
				LightData.DiffuseColor = in->getAttributeAsColorf("Stored DiffuseColor");
			if (in->existsAttribute("Stored SpecularColor"))
				LightData.SpecularColor = in->getAttributeAsColorf("Stored SpecularColor");
			if (in->existsAttribute("Direction"))
				LightData.Direction = in->getAttributeAsVector3d("Direction");
		}
		return;
	}
	if (!in)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
		deserializeFullAttributes(in, options);
	else
		deserializePlayerAttributes(in);
}

void CVexelLightSceneNode::serializePlayerAttributes(io::IAttributes* out) const
{
	CVexelNodeAttributes::writeCommon(this, out);
	out->addColorf("Color", LightData.DiffuseColor);
	out->addFloat("Radius", LightData.Radius);
	out->addBool("CastShadows", LightData.CastShadows);
}

void CVexelLightSceneNode::deserializePlayerAttributes(io::IAttributes* in)
{
	CVexelNodeAttributes::readCommon(this, in);
	// Every property write re-sends "Color" as written (the diffuse colour): copying it each time would
	// wipe a specular colour of its own. Only a new colour sets both.
	const video::SColorf color = in->getAttributeAsColorf("Color");
	// With diffuse red and specular white, reading red again changes nothing, while reading green
	// makes both green.
	if (!sameColor(color, LightData.DiffuseColor))
	{
		LightData.DiffuseColor = color;
		LightData.SpecularColor = color;
	}
	// Irrlicht reads an absent float as 0, and setRadius keeps the attenuation finite even then.
	setRadius(in->getAttributeAsFloat("Radius"));
	LightData.CastShadows = in->getAttributeAsBool("CastShadows");
}

void CVexelLightSceneNode::serializeFullAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addColorf("AmbientColor", LightData.AmbientColor);
	out->addColorf("DiffuseColor", LightData.DiffuseColor);
	out->addColorf("SpecularColor", LightData.SpecularColor);
	out->addVector3d("Attenuation", LightData.Attenuation);
	out->addFloat("Radius", LightData.Radius);
	out->addFloat("OuterCone", LightData.OuterCone);
	out->addFloat("InnerCone", LightData.InnerCone);
	out->addFloat("Falloff", LightData.Falloff);
	out->addBool("CastShadows", LightData.CastShadows);
	out->addEnum("LightType", LightData.Type, video::LightTypeNames);
}

void CVexelLightSceneNode::deserializeFullAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
	LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
	LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
	// The radius alone: the set carries its own attenuation.
	LightData.Radius = in->getAttributeAsFloat("Radius");
	if (in->existsAttribute("Attenuation"))
		LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
	if (in->existsAttribute("OuterCone"))
		LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
	if (in->existsAttribute("InnerCone"))
		LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
	if (in->existsAttribute("Falloff"))
		LightData.Falloff = in->getAttributeAsFloat("Falloff");
	LightData.CastShadows = in->getAttributeAsBool("CastShadows");
	// Irrlicht gives -1 when the attribute is absent or its name is unknown; the light then keeps
	// its type.
	const s32 type = in->getAttributeAsEnumeration("LightType", video::LightTypeNames);
	if (type >= 0)
		LightData.Type = lightTypeFromFile(type);
	recalculateLight();

	// Irrlicht's reader takes "Id" even when it is absent; the authoring set keeps the id then.
	const s32 id = ID;
	ISceneNode::deserializeAttributes(in, options);
	if (!in->existsAttribute("Id"))
		ID = id;
}

// The order is the format: a change here needs the same change in readData. Attenuation is left
// out because reading derives it from the radius; ambient colour, cones and falloff are not stored
// either.
void CVexelLightSceneNode::writeData(CVexelSerializer* writer) const
{
	writer->writeBox(Box);
	writer->writeInt(static_cast<s32>(LightData.Type));
	writer->writeColorf(LightData.DiffuseColor);
	writer->writeColorf(LightData.SpecularColor);
	writer->writeBool(LightData.CastShadows);
	writer->writeVector3(LightData.Direction);
	writer->writeFloat(LightData.Radius);
}

// Reads in the order of writeData. Fields the payload lacks, such as the cones, keep the values
// the node already had.
void CVexelLightSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	LightData.Type = lightTypeFromFile(reader->readInt());
	LightData.DiffuseColor = reader->readColorf();
	LightData.SpecularColor = reader->readColorf();
	LightData.CastShadows = reader->readBool();
	LightData.Direction = reader->readVector3();
	setRadius(reader->readFloat());
}

video::SMaterial& CVexelLightSceneNode::getMaterial(u32)
{
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
