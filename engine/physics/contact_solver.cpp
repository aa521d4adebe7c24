// The contact conversion and the iteration follow Bullet 3.24's
// btSequentialImpulseConstraintSolver (zlib licence, Erwin Coumans), altered: the spinning row is
// left out, the rolling rows' set-up and the row updates are inlined. Keep them in step with the
// Bullet the build links (tests/engine/physics/solver_match_test.cpp compares the two): the
// arithmetic must stay Bullet's.
// Depends on engine/physics/contact_solver.h.
#include "engine/physics/contact_solver.h"

namespace recess::physics_detail {

namespace {

// Bullet's scalar row update (the one it uses on Linux), operation for operation, less the terms
// that can only add zeros:
// - a body that cannot move (no original body: the fixed body of static colliders) never gains
//   a velocity change, so its part of the row's velocity is a sum of zeros and it takes no
//   impulse (Bullet skips that too);
// - a rolling row has zero linear parts (kAngularOnly), so their dot products and impulses are
//   zeros as well.
// Left out, such zeros can change only the sign of a zero result, never a value: a velocity
// change starts at +0 and a sum that starts at +0 is never -0, so adding a zero of either sign
// leaves every body's velocity change, and so every result, as it was.
template <bool kAngularOnly>
inline btScalar row_velocity(const btSolverBody& body, const btVector3& normal,
                             const btVector3& arm) {
  if constexpr (kAngularOnly)
    return arm.dot(body.m_deltaAngularVelocity);
  else
    return normal.dot(body.m_deltaLinearVelocity) + arm.dot(body.m_deltaAngularVelocity);
}

// Adds the impulse to the body's delta velocities, which row_velocity reads for the next row on
// the same body; that is how the rows of one iteration react to one another. `angular` already
// includes the inverse inertia.
template <bool kAngularOnly>
inline void apply(btSolverBody& body, const btVector3& normal, const btVector3& angular,
                  btScalar impulse) {
  if constexpr (!kAngularOnly)
    body.m_deltaLinearVelocity += normal * body.m_invMass * impulse * body.m_linearFactor;
  // The grouping matters: float products round differently when regrouped, which could change the
  // last bits.
  body.m_deltaAngularVelocity += angular * (impulse * body.m_angularFactor);
}

// kUpper: the row has an upper limit too (friction and rolling rows; contacts only push).
template <bool kUpper, bool kAngularOnly>
inline btScalar solve_row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  const bool a_moves = a.m_originalBody != nullptr, b_moves = b.m_originalBody != nullptr;
  // m_rhs is the impulse called for by the velocities at set-up; what the deltas have done since
  // is taken off below. With m_rhs 2, no impulse yet, dv1 0.25 and m_jacDiagABInv 2, delta falls
  // to 1.5.
  btScalar delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  if (a_moves) {
    const btScalar dv1 = row_velocity<kAngularOnly>(a, c.m_contactNormal1, c.m_relpos1CrossNormal);
    delta -= dv1 * c.m_jacDiagABInv;
  }
  if (b_moves) {
    const btScalar dv2 = row_velocity<kAngularOnly>(b, c.m_contactNormal2, c.m_relpos2CrossNormal);
    delta -= dv2 * c.m_jacDiagABInv;
  }
  // The limits bound the running total, not this one change, so a later iteration can take back an
  // earlier push. For a contact with lower limit 0, total 3 and delta -5, sum is -2: the total
  // becomes 0 and the bodies receive -3.
  const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    // Needs the old total, so it must come before the store.
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpper && sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  if (a_moves) apply<kAngularOnly>(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  if (b_moves) apply<kAngularOnly>(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  // Dividing by m_jacDiagABInv turns the impulse back into a speed, the row's residual. The
  // literal 1. keeps this in double precision until the cast.
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

// Modes for applyAnisotropicFriction, which scales a direction only if the object has anisotropic
// friction enabled for that mode.
constexpr int kSlidingAxes = btCollisionObject::CF_ANISOTROPIC_FRICTION;
constexpr int kRollingAxes = btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION;

}  // namespace

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                    const btContactSolverInfo& info) {
  for (int i = 0; i < count; ++i) convert_contact(manifolds[i], info);
}

// Appends one normal row per contact near enough to matter, then its rolling rows and its one or
// two sliding rows, each kind to its own pool. The friction rows carry the contact row's index,
// through which solveSingleIteration finds the normal impulse that sets their limits.
void ContactSolver::convert_contact(btPersistentManifold* manifold,
                                    const btContactSolverInfo& info) {
  auto* obj0 = const_cast<btCollisionObject*>(manifold->getBody0());
  auto* obj1 = const_cast<btCollisionObject*>(manifold->getBody1());
  // Fetch both ids before taking either address: getOrInitSolverBody can append to the pool, and
  // growth can move the array.
  const int id_a = getOrInitSolverBody(*obj0, info.m_timeStep);
  const int id_b = getOrInitSolverBody(*obj1, info.m_timeStep);
  btSolverBody* body_a = &m_tmpSolverBodyPool[id_a];
  btSolverBody* body_b = &m_tmpSolverBodyPool[id_b];
  // No response between two bodies that cannot move.
  if (body_a->m_invMass.fuzzyZero() && body_b->m_invMass.fuzzyZero()) return;

  for (int j = 0; j < manifold->getNumContacts(); ++j) {
    btManifoldPoint& cp = manifold->getContactPoint(j);
    if (cp.getDistance() > manifold->getContactProcessingThreshold()) continue;
    btScalar relaxation;
    // The pool's size, not j, names this contact's row, since earlier manifolds have added rows
    // and skipped contacts add none.
    const int friction_index = m_tmpSolverContactConstraintPool.size();
    // The new row's memory is not initialised, so each field the solve reads must be written. The
    // reference holds until the pass ends because the friction rows go to other pools.
    btSolverConstraint& row = m_tmpSolverContactConstraintPool.expandNonInitializing();
    row.m_solverBodyIdA = id_a;
    row.m_solverBodyIdB = id_b;
    row.m_originalContactPoint = &cp;
    const btVector3 rel_pos1 = cp.getPositionWorldOnA() - obj0->getWorldTransform().getOrigin();
    const btVector3 rel_pos2 = cp.getPositionWorldOnB() - obj1->getWorldTransform().getOrigin();
    btVector3 vel1, vel2;
    body_a->getVelocityInLocalPointNoDelta(rel_pos1, vel1);
    body_b->getVelocityInLocalPointNoDelta(rel_pos2, vel2);
    const btVector3 vel = vel1 - vel2;
    // Negative when the bodies approach, as the normal points from B towards A.
    const btScalar rel_vel = cp.m_normalWorldOnB.dot(vel);

    // Writes `relaxation`, which is uninitialised until now and which the friction calls below
    // pass on, so it has to run first.
    setupContactConstraint(row, id_a, id_b, cp, info, relaxation, rel_pos1, rel_pos2);
    // On a contact row this index points forward to its first sliding row, with a second direction
    // in the slot after it; on a friction row the same field points back to the contact. Take the
    // size before any sliding row is added.
    row.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();

    if (cp.m_combinedRollingFriction > 0.f) {
      // A spinning row with zero friction could only ever apply nothing.
      if (cp.m_combinedSpinningFriction != 0.f)
        addTorsionalFrictionConstraint(cp.m_normalWorldOnB, id_a, id_b, friction_index, cp,
                                       cp.m_combinedSpinningFriction, rel_pos1, rel_pos2, obj0,
                                       obj1, relaxation);
      btVector3 axis0, axis1;
      btPlaneSpace1(cp.m_normalWorldOnB, axis0, axis1);
      axis0.normalize();
      axis1.normalize();
      applyAnisotropicFriction(obj0, axis0, kRollingAxes);
      applyAnisotropicFriction(obj1, axis0, kRollingAxes);
      applyAnisotropicFriction(obj0, axis1, kRollingAxes);
      applyAnisotropicFriction(obj1, axis1, kRollingAxes);
      // The axis is not normalised again after scaling, so its length carries the anisotropy into
      // the row. A vanished axis is dropped, since add_rolling_row would divide by a zero sum.
      if (axis0.length() > 0.001)
        add_rolling_row(axis0, id_a, id_b, friction_index, cp.m_combinedRollingFriction);
      if (axis1.length() > 0.001)
        add_rolling_row(axis1, id_a, id_b, friction_index, cp.m_combinedRollingFriction);
    }

    const int mode = info.m_solverMode;
    if (!(mode & SOLVER_ENABLE_FRICTION_DIRECTION_CACHING) ||
        !(cp.m_contactPointFlags & BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED)) {
      // Taking out the normal part leaves the sliding velocity. With vel (3, -2, 0) and normal (0,
      // 1, 0), rel_vel is -2 and the direction (3, 0, 0), which becomes (1, 0, 0) once scaled.
      cp.m_lateralFrictionDir1 = vel - cp.m_normalWorldOnB * rel_vel;
      const btScalar lat_rel_vel = cp.m_lateralFrictionDir1.length2();
      if (!(mode & SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION) &&
          lat_rel_vel > SIMD_EPSILON) {
        cp.m_lateralFrictionDir1 *= 1.f / btSqrt(lat_rel_vel);
        applyAnisotropicFriction(obj0, cp.m_lateralFrictionDir1, kSlidingAxes);
        applyAnisotropicFriction(obj1, cp.m_lateralFrictionDir1, kSlidingAxes);
        addFrictionConstraint(cp.m_lateralFrictionDir1, id_a, id_b, friction_index, cp, rel_pos1,
                              rel_pos2, obj0, obj1, relaxation, info);
        if (mode & SOLVER_USE_2_FRICTION_DIRECTIONS) {
          cp.m_lateralFrictionDir2 = cp.m_lateralFrictionDir1.cross(cp.m_normalWorldOnB);
          cp.m_lateralFrictionDir2.normalize();
          applyAnisotropicFriction(obj0, cp.m_lateralFrictionDir2, kSlidingAxes);
          applyAnisotropicFriction(obj1, cp.m_lateralFrictionDir2, kSlidingAxes);
          addFrictionConstraint(cp.m_lateralFrictionDir2, id_a, id_b, friction_index, cp, rel_pos1,
                                rel_pos2, obj0, obj1, relaxation, info);
        }
      } else {
        // Sliding too slow to give a direction, or a mode that ignores it, falls back to two
        // tangents derived from the normal alone.
        btPlaneSpace1(cp.m_normalWorldOnB, cp.m_lateralFrictionDir1, cp.m_lateralFrictionDir2);
        applyAnisotropicFriction(obj0, cp.m_lateralFrictionDir1, kSlidingAxes);
        applyAnisotropicFriction(obj1, cp.m_lateralFrictionDir1, kSlidingAxes);
        addFrictionConstraint(cp.m_lateralFrictionDir1, id_a, id_b, friction_index, cp, rel_pos1,
                              rel_pos2, obj0, obj1, relaxation, info);
        if (mode & SOLVER_USE_2_FRICTION_DIRECTIONS) {
          applyAnisotropicFriction(obj0, cp.m_lateralFrictionDir2, kSlidingAxes);
          applyAnisotropicFriction(obj1, cp.m_lateralFrictionDir2, kSlidingAxes);
          addFrictionConstraint(cp.m_lateralFrictionDir2, id_a, id_b, friction_index, cp, rel_pos1,
                                rel_pos2, obj0, obj1, relaxation, info);
        }
        // With caching on, the flag makes later passes reuse both directions. It is set only when
        // velocity has no say in them, as a direction chosen during slow sliding would not suit
        // faster sliding later.
        if ((mode & SOLVER_USE_2_FRICTION_DIRECTIONS) &&
            (mode & SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION))
          cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
      }
    } else {
      // Cached directions are used as stored, without further scaling; the contact's own motion
      // and CFM replace the zero defaults used above.
      addFrictionConstraint(cp.m_lateralFrictionDir1, id_a, id_b, friction_index, cp, rel_pos1,
                            rel_pos2, obj0, obj1, relaxation, info, cp.m_contactMotion1,
                            cp.m_frictionCFM);
      if (mode & SOLVER_USE_2_FRICTION_DIRECTIONS)
        addFrictionConstraint(cp.m_lateralFrictionDir2, id_a, id_b, friction_index, cp, rel_pos1,
                              rel_pos2, obj0, obj1, relaxation, info, cp.m_contactMotion2,
                              cp.m_frictionCFM);
    }
    // Reaches the sliding rows through row.m_frictionIndex, so they must exist by now.
    setFrictionConstraintImpulse(row, id_a, id_b, cp, info);
  }
}

void ContactSolver::add_rolling_row(const btVector3& axis, int id_a, int id_b, int contact,
                                    btScalar friction) {
  btSolverConstraint& row =
      m_tmpSolverContactRollingFrictionConstraintPool.expandNonInitializing();
  row.m_frictionIndex = contact;
  const btVector3 zero(0, 0, 0);
  // solve_row skips these for rolling rows, but the speeds below read them, and so does Bullet's
  // own iteration when solveSingleIteration hands over to it.
  row.m_contactNormal1 = zero;
  row.m_contactNormal2 = -zero;
  const btSolverBody& a = m_tmpSolverBodyPool[id_a];
  const btSolverBody& b = m_tmpSolverBodyPool[id_b];
  const btRigidBody* body0 = a.m_originalBody;
  const btRigidBody* body1 = b.m_originalBody;
  row.m_solverBodyIdA = id_a;
  row.m_solverBodyIdB = id_b;
  row.m_friction = friction;
  row.m_originalContactPoint = nullptr;
  row.m_appliedImpulse = 0.f;
  row.m_appliedPushImpulse = 0.f;

  // Opposite arms make the row measure B's turning speed about the axis less A's, and make one
  // impulse turn the two bodies in opposite senses.
  const btVector3 arm1 = -axis;
  row.m_relpos1CrossNormal = arm1;
  // The angular factor stays out of turn1 and turn2, because the sum below uses the plain inertia
  // response; only the stored components include it.
  const btVector3 turn1 = body0 ? body0->getInvInertiaTensorWorld() * arm1 : zero;
  row.m_angularComponentA = body0 ? turn1 * body0->getAngularFactor() : zero;
  const btVector3& arm2 = axis;
  row.m_relpos2CrossNormal = arm2;
  const btVector3 turn2 = body1 ? body1->getInvInertiaTensorWorld() * arm2 : zero;
  row.m_angularComponentB = body1 ? turn2 * body1->getAngularFactor() : zero;
  btScalar sum = 0;
  sum += turn1.dot(arm1);
  sum += turn2.dot(arm2);
  row.m_jacDiagABInv = btScalar(1.) / sum;

  const btScalar vel1 =
      row.m_contactNormal1.dot(body0 ? a.m_linearVelocity + a.m_externalForceImpulse : zero) +
      row.m_relpos1CrossNormal.dot(body0 ? a.m_angularVelocity : zero);
  const btScalar vel2 =
      row.m_contactNormal2.dot(body1 ? b.m_linearVelocity + b.m_externalForceImpulse : zero) +
      row.m_relpos2CrossNormal.dot(body1 ? b.m_angularVelocity : zero);
  const btScalar rel_vel = vel1 + vel2;
  const btScalar velocity_error = btScalar(0) - rel_vel;  // no target speed
  // Say A turns at 3 and B at 1 about a unit axis, each with inverse inertia 0.5: sum is 1,
  // rel_vel -2 and m_rhs 2. Within the limits, with angular factors of 1, that takes 1 from A and
  // gives 1 to B, so both turn at 2.
  row.m_rhs = velocity_error * row.m_jacDiagABInv;
  row.m_cfm = 0;
  // Placeholders: solveSingleIteration sets both limits from the contact's impulse before each
  // solve.
  row.m_lowerLimit = -row.m_friction;
  row.m_upperLimit = row.m_friction;
}

// Makes one pass over all rows and returns the largest squared residual, which Bullet compares
// with its threshold to stop early.
btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                             int num_bodies, btPersistentManifold** manifolds,
                                             int num_manifolds, btTypedConstraint** constraints,
                                             int num_constraints, const btContactSolverInfo& info,
                                             btIDebugDraw* debug) {
  const bool contacts_only =
      num_constraints == 0 && m_tmpSolverNonContactConstraintPool.size() == 0 &&
      !(info.m_solverMode &
        (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS));
  if (!contacts_only)
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, num_bodies, manifolds, num_manifolds, constraints, num_constraints,
        info, debug);
  btScalar residual = 0.f;
  // Bullet can run more iterations than m_numIterations when a joint asks for them, but contact
  // rows stop at that number. The size test also guards taking the address of element 0.
  if (iteration >= info.m_numIterations || m_tmpSolverBodyPool.size() == 0) return residual;
  btSolverBody* pool = &m_tmpSolverBodyPool[0];
  auto at = [pool](int id) -> btSolverBody& { return pool[id]; };

  // Unshuffled, Bullet visits the rows in pool order: contacts, then friction, then rolling.
  const int num_contacts = m_tmpSolverContactConstraintPool.size();
  for (int j = 0; j < num_contacts; ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[j];
    const btScalar r = solve_row<false, false>(at(c.m_solverBodyIdA), at(c.m_solverBodyIdB), c);
    residual = btMax(residual, r * r);
  }
  const int num_friction = m_tmpSolverContactFrictionConstraintPool.size();
  for (int j = 0; j < num_friction; ++j) {
    btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[j];
    // The contact pass has just updated this impulse, so the limits follow the current load: total
    // 10 with m_friction 0.5 allows 5 either way. At zero the row is skipped and keeps its
    // accumulated impulse.
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    if (total > btScalar(0)) {
      c.m_lowerLimit = -(c.m_friction * total);
      c.m_upperLimit = c.m_friction * total;
      const btScalar r = solve_row<true, false>(at(c.m_solverBodyIdA), at(c.m_solverBodyIdB), c);
      residual = btMax(residual, r * r);
    }
  }
  const int num_rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
  for (int j = 0; j < num_rolling; ++j) {
    btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    if (total > btScalar(0)) {
      // Unlike sliding, rolling resistance stops growing once the contact impulse passes 1. With
      // m_friction 0.1, a total of 0.5 gives 0.05, while 20 would give 2 and is held to 0.1.
      btScalar magnitude = c.m_friction * total;
      if (magnitude > c.m_friction) magnitude = c.m_friction;
      c.m_lowerLimit = -magnitude;
      c.m_upperLimit = magnitude;
      const btScalar r = solve_row<true, true>(at(c.m_solverBodyIdA), at(c.m_solverBodyIdB), c);
      residual = btMax(residual, r * r);
    }
  }
  return residual;
}

}  // namespace recess::physics_detail
