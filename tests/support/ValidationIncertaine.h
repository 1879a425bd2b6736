#pragma once
// Forces the next commit that writes a journal to be left in doubt: the
// disk empties the journal (or removes the super-journal of a commit over
// two bases), then reports a failure, and from then on no base can be read:
// the commit landed, nobody can tell. In force while the object lives; one
// at a time.
#include <QString>

class ValidationIncertaine {
public:
    // `plusieursBases`: only a commit over two bases (its super-journal) is
    // failed, a commit of one base before it (a setting saved) goes through.
    explicit ValidationIncertaine(bool plusieursBases = false);
    ~ValidationIncertaine();
    ValidationIncertaine(const ValidationIncertaine&) = delete;
    ValidationIncertaine& operator=(const ValidationIncertaine&) = delete;

    // A commit failed so.
    bool faite() const;
    // What the bases say of such a commit.
    static QString texte();
};
