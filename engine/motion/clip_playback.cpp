/*
 * Looks up a clip's part paths once in bind, then writes sampled poses into those parts; apply
 * pairs parts_[i] with pose_[i] by index, so both must keep the order of the clip's tracks.
 */
#include "engine/motion/clip_playback.h"

namespace eng {

void PoseBinding::bind(Transform& root, const AnimationClipPtr& clip) {
    clip_ = clip;
    parts_.clear();
    if (!clip_) return;
    parts_.reserve(clip_->tracks.size());
    for (const PartTrack& t : clip_->tracks) {
        Transform* part = t.path.empty() ? &root : root.find(t.path);
        // A path that finds nothing leaves a null entry, which keeps the later parts lined up.
        parts_.emplace_back(part ? &part->gameObject() : nullptr);
    }
}

void PoseBinding::apply(float time) {
    if (!clip_ || clip_->tracks.empty()) return;
    clip_->sampleInto(time, pose_);
    for (size_t i = 0; i < parts_.size(); ++i) {
        GameObject* o = parts_[i].get();
        if (!o) continue;
        const ClipPartPose& p = pose_[i];
        Transform& t = o->transform();
        if (p.position) t.setLocalPosition(*p.position);
        if (p.rotation) t.setLocalRotation(*p.rotation);
        if (p.scale) t.setLocalScale(*p.scale);
    }
}

}  // namespace eng
