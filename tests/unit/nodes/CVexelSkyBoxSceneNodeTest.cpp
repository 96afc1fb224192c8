/*
 * Pins the sky box node's contract: the cube it builds for itself, the face it picks under an
 * orthogonal camera, the transform it uses under a perspective one, and what survives a save, a
 * property write or a clone. Nodes are created under the fixture's root and dropped at once, so
 * the root's reference keeps them alive while a test goes on using the raw pointer. Geometry is
 * checked by position and triangle normal, and drawing by the number of triangles a frame submits.
 */
#include "GeometryNodeFixture.h"

#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelSkyBoxSceneNode.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;
using namespace prismora;

namespace
{

typedef test::GeometryNodeFixture SkyBoxTest;

TEST_F(SkyBoxTest, TheCubeHasSixInwardFacesInTheFaceOrder)
{
	CVexelSkyBoxSceneNode* sky = new CVexelSkyBoxSceneNode(getRoot(), Manager, 1);
	sky->drop();
	EXPECT_EQ(sky->getAutomaticCulling(), static_cast<u32>(scene::EAC_OFF));
	// The box has no extent, so culling by it would say nothing about visibility; that is why
	// culling must be off.
	EXPECT_EQ(sky->getOwnBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	scene::IMesh* cube = sky->getOwnMesh();
	ASSERT_TRUE(cube);
	ASSERT_EQ(cube->getMeshBufferCount(), 6u);
	ASSERT_EQ(sky->getMaterialCount(), 6u);

	// Where each face lies: front, left, back, right, top, bottom.
	const core::vector3df centres[6] = { core::vector3df(0, 0, -1), core::vector3df(1, 0, 0), core::vector3df(0, 0, 1),
		core::vector3df(-1, 0, 0), core::vector3df(0, 1, 0), core::vector3df(0, -1, 0) };
	// The two triangles share the diagonal from corner 0 to corner 2.
	const u16 indices[6] = { 0, 1, 2, 0, 2, 3 };
	for (u32 face = 0; face < 6; ++face)
	{
		SCOPED_TRACE(face);
		scene::IMeshBuffer* buffer = cube->getMeshBuffer(face);
		ASSERT_EQ(buffer->getVertexCount(), 4u);
		ASSERT_EQ(buffer->getIndexCount(), 6u);
		for (u32 i = 0; i < 6; ++i)
			EXPECT_EQ(buffer->getIndices()[i], indices[i]);
		core::vector3df centre(0, 0, 0);
		for (u32 v = 0; v < 4; ++v)
		{
			// Four quarter weights add up to the mean: corners at z = -1 with x and y of ±1
			// average to (0, 0, -1), the front face's centre.
			centre += buffer->getPosition(v) * 0.25f;
			const video::S3DVertex& vertex = static_cast<video::S3DVertex*>(buffer->getVertices())[v];
			EXPECT_EQ(vertex.Color, video::SColor(255, 255, 255, 255));
			EXPECT_TRUE(vertex.TCoords.X == 0 || vertex.TCoords.X == 1);
			EXPECT_TRUE(vertex.TCoords.Y == 0 || vertex.TCoords.Y == 1);
		}
		EXPECT_TRUE(centre.equals(centres[face]));
		// Both triangles face the centre (Irrlicht's front side), so back-face culling keeps them.
		for (u32 t = 0; t < 6; t += 3)
		{
			const core::triangle3df triangle(buffer->getPosition(indices[t]), buffer->getPosition(indices[t + 1]),
				buffer->getPosition(indices[t + 2]));
			// The face centre negated points back to the origin, so a positive dot product means
			// that the normal points inward. For the front face this is (0, 0, 1).
			EXPECT_GT(triangle.getNormal().dotProduct(-centres[face]), 0);
		}
		const video::SMaterial& material = sky->getMaterial(face);
		EXPECT_FALSE(material.Lighting);
		EXPECT_EQ(material.ZBuffer, video::ECFN_NEVER);
		// Without depth writes, scene geometry drawn after the sky can cover it at whatever
		// distance it lies.
		EXPECT_FALSE(material.ZWriteEnable);
		// With repeat, filtering at a border would blend in texels from the opposite edge and show
		// seams where faces meet.
		EXPECT_EQ(material.TextureLayer[0].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
		EXPECT_EQ(material.TextureLayer[0].TextureWrapV, video::ETC_CLAMP_TO_EDGE);
	}
}

TEST_F(SkyBoxTest, AnOrthogonalCameraShowsTheFaceOfTheLargestLookComponent)
{
	struct SCase
	{
		core::vector3df Look;
		u32 Face;
	};
	// The largest absolute component picks the axis and its sign picks the face: (0.3, -0.9, 0.1)
	// is mostly Y and negative, so 5. In (0, -1, 1) Y and Z tie, Y wins, and its minus sign again
	// gives 5. These numbers do not follow the cube's layout: face 0 lies at -Z but answers a look
	// along +X.
	const SCase cases[] = {
		{ core::vector3df(1, 0, 0), 0 }, { core::vector3df(-1, 0.2f, 0), 2 }, { core::vector3df(0, 1, 0), 4 },
		{ core::vector3df(0.3f, -0.9f, 0.1f), 5 }, { core::vector3df(0, 0, 1), 1 }, { core::vector3df(0, 0.5f, -0.8f), 3 },
		// Ties go to X before Y before Z.
		{ core::vector3df(1, 1, 0), 0 }, { core::vector3df(0, -1, 1), 5 }, { core::vector3df(-1, 1, 1), 2 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Look.X << " " << c.Look.Y << " " << c.Look.Z);
		EXPECT_EQ(CVexelSkyBoxSceneNode::getOrthogonalFace(c.Look), c.Face);
	}
}

TEST_F(SkyBoxTest, APerspectiveCameraCarriesTheCubeScaledToTheMiddleOfItsRange)
{
	CVexelSkyBoxSceneNode* sky = new CVexelSkyBoxSceneNode(getRoot(), Manager, 1);
	sky->drop();
	sky->setRotation(core::vector3df(0, 90, 0));
	sky->setPosition(core::vector3df(500, 500, 500)); // ignored: the cube is around the camera
	// The setters change only the relative transform; this call carries the rotation into the
	// absolute one.
	sky->updateAbsolutePosition();
	scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(0, core::vector3df(10, 20, 30));
	camera->setNearValue(1);
	camera->setFarValue(99);
	camera->updateAbsolutePosition();

	const core::matrix4 world = sky->getPerspectiveTransformation(camera);
	// This is the centre of the back face, one unit from the cube's middle, so its distance from
	// the camera after the transform is the scale itself.
	core::vector3df corner(0, 0, 1);
	world.transformVect(corner);
	// A quarter turn about Y takes +Z to +X; the cube's half size is (1 + 99) / 2.
	EXPECT_TRUE(corner.equals(core::vector3df(10 + 50, 20, 30), 0.001f));

	// Drawn in the sky pass: 6 faces of 2 triangles. Under an orthogonal camera no cube is drawn.
	EXPECT_EQ(drawFrame(), 12u);
	core::matrix4 orthogonal;
	orthogonal.buildProjectionMatrixOrthoLH(100, 100, 1, 99);
	// The second argument marks the camera as orthogonal; the node cannot be expected to tell that
	// from the matrix.
	camera->setProjectionMatrix(orthogonal, true);
	EXPECT_EQ(drawFrame(), 0u);
}

TEST_F(SkyBoxTest, ADocumentMeshReplacesTheCubeAndIsClampedToTheEdge)
{
	scene::SMesh* mesh = createMesh({ video::EMT_SOLID, video::EMT_SOLID });
	// Repeat is set on purpose, so that the clamp found after reading can only come from the node.
	mesh->getMeshBuffer(1)->getMaterial().TextureLayer[0].TextureWrapU = video::ETC_REPEAT;
	CVexelSkyBoxSceneNode* sky = new CVexelSkyBoxSceneNode(getRoot(), Manager, 1);
	sky->setOwnMesh(mesh);
	sky->drop();
	mesh->drop();

	CVexelSkyBoxSceneNode* read = dynamic_cast<CVexelSkyBoxSceneNode*>(roundTrip(sky));
	ASSERT_TRUE(read);
	// Two materials instead of six show that the document's mesh took the cube's place.
	ASSERT_EQ(read->getMaterialCount(), 2u);
	EXPECT_EQ(read->getMaterial(1).TextureLayer[0].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
	EXPECT_EQ(read->getMesh()->getMeshBuffer(1)->getPosition(0), core::vector3df(0, 1, 0));

	// Without a mesh record the cube stays.
	CVexelSkyBoxSceneNode* plain = dynamic_cast<CVexelSkyBoxSceneNode*>(readRecord(VEXEL_NODE_SKY_BOX, [](CVexelSerializer& w) {
		w.writeBox(core::aabbox3df(0, 0, 0, 0, 0, 0));
		for (int i = 0; i < 4; ++i)
			w.writeBool(false);
	}));
	ASSERT_TRUE(plain);
	EXPECT_EQ(plain->getMaterialCount(), 6u);
}

TEST_F(SkyBoxTest, PropertiesAreTheCommonFiveInBothModes)
{
	CVexelSkyBoxSceneNode* sky = new CVexelSkyBoxSceneNode(getRoot(), Manager, 1);
	sky->drop();
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	io::SAttributeReadWriteOptions full;
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	for (io::SAttributeReadWriteOptions* options : { static_cast<io::SAttributeReadWriteOptions*>(0), &full })
	{
		attributes->clear();
		sky->serializeAttributes(attributes, options);
		EXPECT_EQ(attributes->getAttributeCount(), 5u);
		attributes->setAttribute("Visible", false);
		// The attribute does not exist yet, so this appends a sixth one; the node must ignore it
		// and keep id 1.
		attributes->setAttribute("Id", 44); // not one of the five: not read
		sky->deserializeAttributes(attributes, options);
		EXPECT_FALSE(sky->isVisible());
		EXPECT_EQ(sky->getID(), 1);
		// Restored so that the second pass proves its own read, not a value left over from the
		// first.
		sky->setVisible(true);
	}
	attributes->drop();
}

TEST_F(SkyBoxTest, CloneCopiesTheCubeItOwns)
{
	CVexelSkyBoxSceneNode* sky = new CVexelSkyBoxSceneNode(getRoot(), Manager, 3);
	sky->drop();
	// One changed material serves as a marker: it must reach the copy, and clearing it there must
	// leave the source's flag set, which proves that the materials are not shared.
	sky->getMaterial(2).Wireframe = true;
	CVexelSkyBoxSceneNode* copy = dynamic_cast<CVexelSkyBoxSceneNode*>(sky->clone());
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->getID(), 3);
	ASSERT_TRUE(copy->getOwnMesh());
	EXPECT_NE(copy->getOwnMesh(), sky->getOwnMesh());
	EXPECT_EQ(copy->getMaterialCount(), 6u);
	EXPECT_TRUE(copy->getMaterial(2).Wireframe);
	EXPECT_EQ(copy->getMaterial(2).TextureLayer[0].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
	copy->getMaterial(2).Wireframe = false;
	EXPECT_TRUE(sky->getMaterial(2).Wireframe);
}

} // namespace
