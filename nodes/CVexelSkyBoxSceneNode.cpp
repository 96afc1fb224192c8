/*
 * Draws a textured cube around the active camera as the scene's background. The constructor builds
 * the cube from a table of face directions and installs it as the node's own mesh, with texture
 * edges clamped whenever a mesh is installed. Under a perspective camera each frame places and
 * scales the cube around the eye and draws its buffers; under an orthogonal camera one face's
 * texture is stretched over the render target instead. Buffer order therefore matters, because the
 * orthogonal path uses the face number as a buffer index.
 */
#include "nodes/CVexelSkyBoxSceneNode.h"

#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

namespace
{
//! One face as seen from the centre: where it lies, and which way is right and up on it.
struct SFaceFrame
{
	// The three are perpendicular unit vectors, so Forward plus or minus Right and Up gives the
	// corners of a cube reaching from -1 to 1. The front's lower right corner is (-1, -1, -1).
	core::vector3df Forward;
	core::vector3df Right;
	core::vector3df Up;
};

// Left-handed: looking along -Z, +X is on the left. The top's lower edge and the bottom's upper edge
// meet the front, so the six images join like the faces of an unfolded cube.
const SFaceFrame FACE_FRAMES[CVexelSkyBoxSceneNode::FACE_COUNT] = {
	{ core::vector3df(0, 0, -1), core::vector3df(-1, 0, 0), core::vector3df(0, 1, 0) }, // front
	{ core::vector3df(1, 0, 0), core::vector3df(0, 0, -1), core::vector3df(0, 1, 0) },  // left
	{ core::vector3df(0, 0, 1), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0) },   // back
	{ core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1), core::vector3df(0, 1, 0) },  // right
	{ core::vector3df(0, 1, 0), core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1) },  // top
	{ core::vector3df(0, -1, 0), core::vector3df(-1, 0, 0), core::vector3df(0, 0, -1) } // bottom
};

// With a repeating texture, filtering at the border would blend in texels from the opposite edge
// and show a line where two faces meet.
void clampToEdge(video::SMaterial& material)
{
	material.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
	material.TextureLayer[0].TextureWrapV = video::ETC_CLAMP_TO_EDGE;
}
} // namespace

CVexelSkyBoxSceneNode::CVexelSkyBoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
	: CVexelMeshSceneNode(0, parent, manager, id)
{
	Box = core::aabbox3df(0, 0, 0, 0, 0, 0);
	// The cube is drawn around the camera wherever the node stands, so a culling test at the
	// node's position would say nothing about its visibility.
	setAutomaticCulling(scene::EAC_OFF);
	scene::SMesh* cube = createCubeMesh();
	// Inside the constructor this call resolves to this class's setOwnMesh, so the clamping there
	// applies to the built cube too.
	setOwnMesh(cube);
	cube->drop();
}

SVexelCreatedNode CVexelSkyBoxSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	// Both fields stay 0 without a manager, so the caller must expect an empty result.
	SVexelCreatedNode created = { 0, 0 };
	if (!manager)
		return created;
	CVexelSkyBoxSceneNode* node = new CVexelSkyBoxSceneNode(parent, manager, header.Id);
	created.Node = node;
	created.Payload = node;
	return created;
}

scene::SMesh* CVexelSkyBoxSceneNode::createCubeMesh()
{
	scene::SMesh* mesh = new scene::SMesh();
	const video::SColor white(255, 255, 255, 255);
	for (u32 face = 0; face < FACE_COUNT; ++face)
	{
		const SFaceFrame& frame = FACE_FRAMES[face];
		// Points inward, towards the viewer at the centre.
		const core::vector3df normal = -frame.Forward;
		scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
		// Lower right, lower left, upper left, upper right as seen from inside: clockwise, Irrlicht's front side.
		buffer->Vertices.push_back(video::S3DVertex(frame.Forward + frame.Right - frame.Up, normal, white, core::vector2df(1, 1)));
		buffer->Vertices.push_back(video::S3DVertex(frame.Forward - frame.Right - frame.Up, normal, white, core::vector2df(0, 1)));
		buffer->Vertices.push_back(video::S3DVertex(frame.Forward - frame.Right + frame.Up, normal, white, core::vector2df(0, 0)));
		buffer->Vertices.push_back(video::S3DVertex(frame.Forward + frame.Right + frame.Up, normal, white, core::vector2df(1, 0)));
		// Two triangles sharing the diagonal from vertex 0 to vertex 2, both with the same
		// winding.
		const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };
		for (u32 i = 0; i < 6; ++i)
			buffer->Indices.push_back(indices[i]);
		video::SMaterial& material = buffer->Material;
		material.Lighting = false;
		// Without depth test and depth writing, the box leaves the depth buffer untouched, so
		// whatever is drawn after it covers it regardless of the cube's size.
		material.setFlag(video::EMF_ZBUFFER, false);
		material.ZWriteEnable = false;
		clampToEdge(material);
		buffer->recalculateBoundingBox();
		mesh->addMeshBuffer(buffer);
		// The mesh grabbed the buffer when it was added; this releases the creation reference.
		buffer->drop();
	}
	mesh->recalculateBoundingBox();
	return mesh;
}

u32 CVexelSkyBoxSceneNode::getOrthogonalFace(const core::vector3df& direction)
{
	const f32 x = core::abs_(direction.X);
	const f32 y = core::abs_(direction.Y);
	const f32 z = core::abs_(direction.Z);
	if (x >= y && x >= z)
		return direction.X >= 0 ? 0 : 2;
	// X is not the largest here, so comparing Y with Z settles it. For (0.2, -0.9, 0.3), Y wins
	// and its negative sign gives 5, the bottom.
	if (y >= z)
		return direction.Y >= 0 ? 4 : 5;
	return direction.Z >= 0 ? 1 : 3;
}

core::matrix4 CVexelSkyBoxSceneNode::getPerspectiveTransformation(const scene::ICameraSceneNode* camera) const
{
	core::matrix4 transformation(AbsoluteTransformation);
	// Replaces the node's own position, so moving the camera never brings a face nearer. camera
	// must not be null; render checks it before calling.
	transformation.setTranslation(camera->getAbsolutePosition());
	core::matrix4 scale;
	// The faces lie at distance 1 before scaling. With near 1 and far 3000 the size is 1500.5, and
	// even a corner, about 2599 away, stays within the far plane if the node's scale is 1.
	const f32 size = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
	scale.setScale(core::vector3df(size, size, size));
	// The size is applied to the vertices first, then the node's rotation and scale, then the move
	// to the camera.
	return transformation * scale;
}

void CVexelSkyBoxSceneNode::OnRegisterSceneNode()
{
	// Returning here also leaves the children unregistered, so hiding the box hides them too.
	if (!IsVisible)
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_SKY_BOX);
	// Calls the ISceneNode version, which registers the children, and passes over the mesh node's
	// version, since this node has already chosen its own render pass.
	ISceneNode::OnRegisterSceneNode();
}

void CVexelSkyBoxSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : 0;
	if (!camera || !driver || !Mesh)
		return;
	if (!camera->isOrthogonal())
	{
		driver->setTransform(video::ETS_WORLD, getPerspectiveTransformation(camera));
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			scene::IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
			if (!buffer)
				continue;
			// The material comes from getDrawMaterial rather than straight from the buffer; the
			// orthogonal path below takes its texture the same way.
			driver->setMaterial(getDrawMaterial(i, buffer));
			driver->drawMeshBuffer(buffer);
		}
		return;
	}
	// An orthogonal view cannot show a cube around the eye: the face looked at fills the target instead.
	core::vector3df look = camera->getTarget() - camera->getAbsolutePosition();
	look.normalize();
	const u32 face = getOrthogonalFace(look);
	// An installed mesh may have fewer than six buffers; a face it lacks is simply not drawn.
	if (face >= Mesh->getMeshBufferCount() || !Mesh->getMeshBuffer(face))
		return;
	video::ITexture* texture = getDrawMaterial(face, Mesh->getMeshBuffer(face)).getTexture(0);
	if (!texture)
		return;
	const core::dimension2du target = driver->getCurrentRenderTargetSize();
	const core::dimension2du source = texture->getOriginalSize();
	// The whole image is stretched to the target's size without keeping proportions: 512 x 512 on
	// an 800 x 600 target becomes 800 x 600.
	driver->draw2DImage(texture, core::rect<s32>(-1, 0, -1 + static_cast<s32>(target.Width), static_cast<s32>(target.Height)),
		core::rect<s32>(0, 0, static_cast<s32>(source.Width), static_cast<s32>(source.Height)));
}

scene::ESCENE_NODE_TYPE CVexelSkyBoxSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_SKY_BOX);
}

void CVexelSkyBoxSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	CVexelNodeAttributes::writeCommon(this, out);
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		serializeDocumentFields(out);
		out->addBool("Collision", Collision);
		out->addBool("OccludesLight", OccludesLight);
	}
}

void CVexelSkyBoxSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	CVexelNodeAttributes::readCommon(this, in);
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		deserializeDocumentFields(in);
		// Each flag is read only if present, so a set without it leaves the current value instead
		// of turning it to false.
		if (in->existsAttribute("Collision"))
			Collision = in->getAttributeAsBool("Collision");
		if (in->existsAttribute("OccludesLight"))
			OccludesLight = in->getAttributeAsBool("OccludesLight");
	}
}

scene::ISceneNode* CVexelSkyBoxSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// The constructor already gives the clone a default cube; copyFieldsTo runs after it so that
	// this node's fields have the last word.
	CVexelSkyBoxSceneNode* node = new CVexelSkyBoxSceneNode(newParent, newManager, ID);
	node->cloneMembers(this, newManager);
	copyFieldsTo(node);
	node->drop();
	return node;
}

void CVexelSkyBoxSceneNode::setOwnMesh(scene::IMesh* mesh)
{
	// The base call must come first: the loop below works on OwnMesh, which it sets, and not on
	// the argument. If no mesh results, there is nothing to clamp.
	CVexelMeshSceneNode::setOwnMesh(mesh);
	if (!OwnMesh)
		return;
	for (u32 i = 0; i < OwnMesh->getMeshBufferCount(); ++i)
		if (scene::IMeshBuffer* buffer = OwnMesh->getMeshBuffer(i))
			clampToEdge(buffer->getMaterial());
}

} // namespace prismora
