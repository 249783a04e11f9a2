// Applying an actor's look: picture, scale and physics body from its recipe.

#include "actors/ActorLook.h"

#include "platform/Sprite.h"
#include "platform/physics/PhysicsBody.h"

namespace coopdash {

void applyLook(engine::Sprite& sprite, const ActorLook& look) {
    sprite.setPicture(look.picture);
    // The scale comes before the body: the box keeps its size in world units either way.
    sprite.setScale(look.scale);

    const BodyRecipe& recipe = look.body;
    engine::PhysicsBody* body = engine::PhysicsBody::create(recipe.mass);
    engine::PhysicsShape* box = body->addBox(recipe.box);
    if (recipe.category) {
        body->setCategoryBitmask(*recipe.category);
    }
    body->setContactTestBitmask(recipe.contactTest);
    body->setCollisionBitmask(recipe.collision);
    body->setDynamic(true);
    body->setLinearDamping(recipe.damping);
    box->setRestitution(recipe.restitution);
    box->setFriction(recipe.friction);
    body->setRotationEnable(recipe.rotates);
    sprite.setPhysicsBody(body);
}

} // namespace coopdash
