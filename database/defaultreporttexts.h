// The default report text templates of a new connection registry (RTF).
#pragma once

// Supplies the starting RTF text of report headers and bodies as a constant table that pairs a
// column name with the template for it. The templates mix fixed wording with bracketed fields such
// as [MNam] or [Date]. These are plain text to RTF, and nothing here fills them in. The table is
// data only, built at compile time and shared by the sources that include it.
struct DefaultReportText
{
    // Identifies the entry. The table does not run in numeric order: Header10 stands between
    // Header7 and Header8, so look an entry up by this name and not by a position worked out from
    // its number.
    const char *column;
    // Points to a string literal, which lives as long as the program, so the pointer may be kept
    // and must not be freed. The literals are raw strings: backslashes stay as written, and a
    // closing parenthesis followed by a double quote would end the text early.
    const char *rtf;
};

// Each template is a complete RTF document with its own font and colour tables, so a font or
// colour number means something only inside its entry. Colour 2 is blue in Header2 but black in
// Body2, whose colour table lists blue first. Sizes count half points and indents count twips:
// fs28 is 14 points and li1440 is one inch. Braces have to stay balanced when a text is edited.
// Only Header1 and Header2 have a matching body.
inline constexpr DefaultReportText kDefaultReportTexts[] = {
    {"Header1",
     R"({\rtf1\ansi\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}}{\colortbl ;\red0\green0\blue0;\red0\green0\blue255;}\viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company name\b0\par Date: [Date]\par Time: [Time]\par\par\par \pard\li1440\ri1440\qc\cf2\b\fs28 MAINTENANCE REPORT\par \cf1\ul\b0\fs24 for [\fs20 DBas]\ulnone\par \pard\li1440\ri1440\par \pard\fs16\par })"},
    {"Body1",
     R"({\rtf1\ansi\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}}{\colortbl ;\red0\green0\blue0;}\viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20\par Departament: [MPar]\b0\par \b Machine: [MNam] - [MDes]\b0\par [MPic]\par\par \ul Meas. date: [NDat]\par Notes:\par \ulnone [Note]\ul\par \ulnone\par \ul\par \pard\cf0\ulnone\fs16\par })"},
    {"Header2",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}}{\colortbl ;\red0\green0\blue0;\red0\green0\blue255;}\viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company name\b0\par Date: [Date]\par Time: [Time]\par \b\f1 Database:[DBas]\b0\f0\par \b Departament: [MPar]\b0\par\par\par \pard\li1440\ri1440\qc\cf2\b\f1\fs28 MACHINE REPORT\f0\par \cf1\ul\fs24 for [MNam]\fs20\par \ulnone\b0\par \pard\li1440\ri1440\b\f1 Machine description:[MDes]\par \f0\par \b0 [MPic]\par\par \cf0\f2\par })"},
    {"Body2",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue255;\red0\green0\blue0;} \viewkind4\uc1\pard\li1440\ri1440\cf1\ul\f0\fs20 \par \cf2\f1 Date:\f0 [NDat] \ulnone \par [Note] \par \cf0\fs16 \par })"},
    {"Header3",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par Date:[Date] [Time] \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 MACHINE DESCRIPTION \par Machine:[MNam] from [MPar] \par \cf1\b0\f0\fs16 [MPic] \par [MDes] \par })"},
    {"Header4",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 TRANSFER REPORT \par \pard\li1440\ri1440\cf0\b0\f2\fs20 \par })"},
    {"Header5",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 SPECTRUM REPORT \par \pard\li1440\ri1440\cf0\b0\f2\fs20 \par })"},
    {"Header6",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 TREND REPORT \par \pard\li1440\ri1440\cf0\b0\f2\fs20 \par })"},
    {"Header7",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 FREQUENCY RESPONSE REPORT \par \pard\li1440\ri1440\cf0\b0\f2\fs20 \par })"},
    {"Header10",
     R"({\rtf1\ansi\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 BALANCING REPORT \par \pard\qc\cf1\f0\fs28 \par })"},
    {"Header8",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company name\b0 \par \par \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs28 UNMEASURED MACHINES REPORT\f0 \par \cf1\b0\fs20 \par \pard\li1440\ri1440 \par \cf0\f2 \par })"},
    {"Header9",
     R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil\fcharset0 Arial;}} {\colortbl ;\red0\green0\blue0;\red0\green0\blue255;} \viewkind4\uc1\pard\li1440\ri1440\cf1\b\f0\fs20 Company Name here\b0 \par \par \pard\li1440\ri1440\qc\cf2\b\f1\fs29 ENVELOPE REPORT \par \pard\li1440\ri1440\cf0\b0\f2\fs20 \par })"},
};
