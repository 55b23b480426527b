<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>qbx::TF_Main</name>
    <message numerus="yes">
        <source>%n species</source>
        <translation>
            <numerusform>%n species</numerusform>
            <numerusform>%n species</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> and %n more</numerusform>
            <numerusform> and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Entries were typed for %n species with no tick: %1. A list keeps only ticked species.

Yes: tick them as seen and keep their entries.
No: leave their entries out of the list.
Cancel: go back to the list.</source>
        <translation>
            <numerusform>Entries were typed for %n species with no tick: %1. A list keeps only ticked species.

Yes: tick it as seen and keep its entries.
No: leave its entries out of the list.
Cancel: go back to the list.</numerusform>
            <numerusform>Entries were typed for %n species with no tick: %1. A list keeps only ticked species.

Yes: tick them as seen and keep their entries.
No: leave their entries out of the list.
Cancel: go back to the list.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qbx::TListJournal</name>
    <message numerus="yes">
        <source>Restore the unsaved list from %1 %2 (%n species)?</source>
        <translation>
            <numerusform>Restore the unsaved list from %1 %2 (%n species)?</numerusform>
            <numerusform>Restore the unsaved list from %1 %2 (%n species)?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n species were ticked in the unsaved list; </source>
        <translation>
            <numerusform>

%n species was ticked in the unsaved list; </numerusform>
            <numerusform>

%n species were ticked in the unsaved list; </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them are not in this catalogue: the list keeps them in its file, but the window cannot show them.</source>
        <translation>
            <numerusform>%n of them is not in this catalogue: the list keeps them in its file, but the window cannot show them.</numerusform>
            <numerusform>%n of them are not in this catalogue: the list keeps them in its file, but the window cannot show them.</numerusform>
        </translation>
    </message>
</context>
</TS>
