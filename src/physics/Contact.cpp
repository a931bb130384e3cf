/*
 * Builds, turns round and selects the contacts that pair tests report, keeping points and normal
 * consistent with each other.
 */
#include "physics/Contact.h"

#include <cfloat>
#include <cstddef>

Contact Contact::FromPoints(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    const float length = d.Length();
    if (length > 0.001f)
        return Contact(a, b, d / length, length);
    return Contact(a, b, Vector3(0.0f, 1.0f, 0.0f), 1.0f);
}

void Contact::Flip() {
    const Vector3 a = PointA;
    PointA = PointB;
    PointB = a;
    Normal = -Normal;
}

Contact Contact::Deepest(const std::vector<Contact>& contacts) {
    if (contacts.empty())
        return Contact();
    // Depths of zero or less never beat this start value; if no depth does, index 0 still returns
    // the first contact.
    float deepest = FLT_MIN;
    std::size_t index = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (contacts[i].Depth > deepest) {
            deepest = contacts[i].Depth;
            index = i;
        }
    }
    return contacts[index];
}
