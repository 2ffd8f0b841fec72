// Named styles (from a word processor's style sheet) that paragraph and text
// styles refer to by id. This program keeps them off; the pack's reader and
// writer support them for embeddings that switch them on. Code in
// RDStyleTemplates.cpp.
#pragma once

#include "platform/richdoc/model/RDStyleInfos.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

enum TRDStyleTemplateInsertMode : uint8_t {
    rdstimUseTargetFormatting,
    rdstimUseSourceFormatting,
    rdstimIgnoreSourceStyleTemplates
};

enum TRDStyleTemplateKind : uint8_t { rdstkParaText, rdstkPara, rdstkText };

// The properties in which A and B differ.
TRDFontInfoProperties RDModifiedTextProperties(const TCustomRDFontInfo& A, const TCustomRDFontInfo& B);
TRDParaInfoProperties RDModifiedParaProperties(const TCustomRDParaInfo& A, const TCustomRDParaInfo& B);
// Copies the listed properties from Source into Dest.
void RDCopyTextProperties(TCustomRDFontInfo& Dest, const TCustomRDFontInfo& Source,
                          TRDFontInfoProperties Properties);
void RDCopyParaProperties(TCustomRDParaInfo& Dest, const TCustomRDParaInfo& Source,
                          TRDParaInfoProperties Properties);

class TRDStyleTemplateCollection;

class TRDStyleTemplate
{
public:
    TRDStyleTemplate() = default;
    TRDStyleTemplate(const TRDStyleTemplate&) = delete;
    TRDStyleTemplate& operator=(const TRDStyleTemplate&) = delete;

    int GetId() const { return FId; }
    const QString& Name() const { return FName; }
    // Renaming tells the collection, whose look-up by name stays right.
    void SetName(const QString& AName);

    TRDStyleTemplateKind Kind = rdstkPara;
    bool QuickAccess = false;
    int ParentId = -1;
    int NextId = -1;
    // The template's formatting; only the Valid... properties are its own,
    // the others come from the parent chain.
    TFontInfo TextStyle;
    TParaInfo ParaStyle;
    TRDFontInfoProperties ValidTextProperties;
    TRDParaInfoProperties ValidParaProperties;

    // nullptr when there is none, or when the id names no template.
    TRDStyleTemplate* Parent() const;
    TRDStyleTemplate* Next() const;

    // Valid := what differs from the parent's formatting (from the defaults
    // without a parent); a character template keeps no paragraph properties.
    void CalculateModifiedProperties();
    // Valid := what differs from the defaults.
    void CalculateModifiedProperties2();

    // Formats Style as the template chain says: the parent chain's valid
    // properties from the root down, this template's own last. Only fixed
    // properties change, never those listed in Style's ModifiedProperties.
    void ApplyToParaStyle(TCustomRDParaInfo& Style) const;
    // The paragraph template's text properties first, this one's over them.
    void ApplyToTextStyle(TCustomRDFontInfo& Style, const TRDStyleTemplate* ParaTemplate) const;
    // The same with either template absent.
    static void ApplyTemplatesToTextStyle(TCustomRDFontInfo& Style, const TRDStyleTemplate* TextTemplate,
                                          const TRDStyleTemplate* ParaTemplate);
    // Marks in Style's ModifiedProperties what differs from the formatting
    // these templates give, that is, what the text formats directly.
    void UpdateModifiedParaStyleProperties(TCustomRDParaInfo& Style) const;
    static void UpdateModifiedTextStyleProperties(TCustomRDFontInfo& Style,
                                                  const TRDStyleTemplate* TextTemplate,
                                                  const TRDStyleTemplate* ParaTemplate);

    // Copies the formatting, kind and name; the id and links stay.
    void AssignFormatting(const TRDStyleTemplate& Source);
    // The chain from this template up, cycles and overlong chains cut.
    std::vector<const TRDStyleTemplate*> Chain() const;

private:
    friend class TRDStyleTemplateCollection;

    int FId = 0;
    QString FName;
    TRDStyleTemplateCollection* FOwner = nullptr;
};

class TRDStyleTemplateCollection
{
public:
    TRDStyleTemplateCollection() = default;
    TRDStyleTemplateCollection(const TRDStyleTemplateCollection&) = delete;
    TRDStyleTemplateCollection& operator=(const TRDStyleTemplateCollection&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Index out of range raises ERichDocError.
    TRDStyleTemplate* GetItem(int Index) const;
    // Appends a template with a fresh id (ids are never reused in a collection).
    TRDStyleTemplate* Add();
    void Clear();
    // Index of the template with that id, -1 when none.
    int FindById(int Id) const;
    TRDStyleTemplate* FindItemById(int Id) const;
    // Index of the first template with exactly that name, -1 when none.
    int FindItemByName(const QString& Name) const;
    // The first paragraph template named "Normal", or nullptr.
    TRDStyleTemplate* NormalStyleTemplate() const;
    // Name itself when no template has it, else Name with the first free " (N)".
    QString MakeNameUnique(const QString& Name) const;
    // Brings Source's templates in: a template whose name is here already
    // stands for the one here (whose formatting Source's replaces in
    // rdstimUseSourceFormatting), the others are added with their links
    // translated. Map receives, for each of Source's templates, the index here.
    void MergeWith(const TRDStyleTemplateCollection& Source, TRDIntegerList& Map,
                   TRDStyleTemplateInsertMode Mode);

private:
    friend class TRDStyleTemplate;
    void NameChanged(const TRDStyleTemplate& T, const QString& OldName);
    void IndexNames() const;

    std::vector<std::unique_ptr<TRDStyleTemplate>> FItems;
    std::unordered_map<int, int> FIndexById;
    mutable QHash<QString, int> FIndexByName;
    mutable bool FNamesIndexed = true;
    int FNextId = 1;
};
