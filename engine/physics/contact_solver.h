// Internal to engine/physics: Bullet's sequential-impulse solver, for the contacts-only worlds we
// build, with less bookkeeping around the same arithmetic.
// - For every contact with rolling friction Bullet adds three angular rows: two that resist
//   rolling and one that resists spinning about the normal. We use no spinning friction, so that
//   third row has zero limits and never pushes; it is not set up at all.
// - An iteration visits the rows in Bullet's order with Bullet's own row update, inlined, instead
//   of through a function pointer per row and a lookup in an order table that is the identity
//   unless rows are shuffled; the rolling rows are set up in line as well.
// Every number comes out bit for bit as Bullet's solver gives it: each row is updated with the
// same operations in the same order (plain scalar float arithmetic, as Bullet builds on Linux).
// Modes we never set (shuffled rows, interleaved friction, joints) take Bullet's own code.
// Depends on Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace recess::physics_detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count,
                       const btContactSolverInfo& info) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int num_bodies,
                                btPersistentManifold** manifolds, int num_manifolds,
                                btTypedConstraint** constraints, int num_constraints,
                                const btContactSolverInfo& info, btIDebugDraw* debug) override;

 private:
  void convert_contact(btPersistentManifold* manifold, const btContactSolverInfo& info);
  // One row against rolling about `axis`, for the contact at index `contact`: Bullet's torsional
  // friction row with its arithmetic in line (it works out each body's turn twice).
  void add_rolling_row(const btVector3& axis, int id_a, int id_b, int contact, btScalar friction);
};

}  // namespace recess::physics_detail
