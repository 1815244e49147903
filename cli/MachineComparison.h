#pragma once

#include "runs/ResultDocument.h"

#include <QString>

#include <optional>
#include <vector>

// What nolvak-cli --compare read from one file: its documents, or why it could not be read.
struct DocumentFile
{
    QString name; // as given
    std::vector<ReadDocument> documents;
    QString unreadable; // the C library's reason, lower case; empty where it was read
};

// Where a document came from.
struct DocumentSource
{
    QString file;
    int position = 1; // within the file, from 1
    int inFile = 1;   // documents the file held
};

// An accepted, comparable document in its group of the same digit and worker counts.
struct RankedDocument
{
    DocumentSource source;
    ResultDocument document;
    int rank = 1;             // 1 is the fastest
    double percentSlower = 0; // than the group's fastest
};

// An accepted document whose time says nothing against another's; its notComparable says why.
struct SetApartDocument
{
    DocumentSource source;
    ResultDocument document;
};

struct RefusedDocument
{
    DocumentSource source;
    std::optional<DocumentRefusal> refusal; // none: the file could not be read
    QString detail;                         // or the C library's reason
};

// The machines of the documents ranked by mean time. Groups of the same digit and worker counts
// follow one another, by digits, then workers, ascending; within each, the fastest comes first and
// equal times keep the order they were given in. The documents set apart and refused keep it.
struct MachineComparison
{
    std::vector<RankedDocument> ranked;
    std::vector<SetApartDocument> notComparable;
    std::vector<RefusedDocument> refused;
};

MachineComparison CompareMachines(const std::vector<DocumentFile> &files);
