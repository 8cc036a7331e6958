<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns the intermediate document of an IDML export into the files of the package, written
     below the folder named by /Album/Destination. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common"
    xmlns:idPkg="http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging"
    extension-element-prefixes="exsl"
    exclude-result-prefixes="exsl">

  <xsl:output method="xml" encoding="UTF-8" standalone="yes" indent="no"/>
  <xsl:variable name="folder" select="string(/Album/Destination)"/>
  <xsl:variable name="dom" select="'8.0'"/>

  <!-- A value element: no element children. -->
  <xsl:template match="*" mode="attribute">
    <xsl:attribute name="{local-name()}"><xsl:value-of select="."/></xsl:attribute>
  </xsl:template>

  <!-- An item: its values as attributes, its nested elements as children. -->
  <xsl:template match="*" mode="item">
    <xsl:element name="{local-name()}">
      <xsl:apply-templates select="*[not(*) and local-name() != 'Content' and local-name() != 'PathOpen']" mode="attribute"/>
      <xsl:apply-templates select="*[* or local-name() = 'Content']" mode="item"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="Content" mode="item">
    <Content><xsl:value-of select="."/></Content>
  </xsl:template>

  <xsl:template match="TextRectangleTag" mode="item">
    <xsl:apply-templates select="*" mode="item"/>
  </xsl:template>

  <xsl:template match="PathGeometry" mode="item">
    <PathGeometry>
      <GeometryPathType PathOpen="{PathOpen}">
        <PathPointArray>
          <xsl:apply-templates select="PathPointArray/PathPointType" mode="item"/>
        </PathPointArray>
      </GeometryPathType>
    </PathGeometry>
  </xsl:template>

  <xsl:template match="Story" mode="item">
    <Story>
      <xsl:apply-templates select="*[not(*)]" mode="attribute"/>
      <ParagraphStyleRange AppliedParagraphStyle="ParagraphStyle/$ID/NormalParagraphStyle">
        <xsl:apply-templates select="CharacterStyleRange" mode="item"/>
      </ParagraphStyleRange>
    </Story>
  </xsl:template>

  <xsl:template match="/">
    <xsl:apply-templates select="Album"/>
  </xsl:template>

  <xsl:template match="Album">
    <xsl:variable name="map" select="Designmap"/>
    <exsl:document href="{$folder}mimetype" method="text" encoding="US-ASCII">application/vnd.adobe.indesign-idml-package</exsl:document>

    <exsl:document href="{$folder}META-INF/container.xml" method="xml" encoding="UTF-8" standalone="yes">
      <container xmlns="urn:oasis:names:tc:opendocument:xmlns:container" version="1.0">
        <rootfiles>
          <rootfile full-path="designmap.xml" media-type="text/xml"/>
        </rootfiles>
      </container>
    </exsl:document>

    <exsl:document href="{$folder}META-INF/metadata.xml" method="xml" encoding="UTF-8" standalone="yes">
      <x:xmpmeta xmlns:x="adobe:ns:meta/">
        <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
          <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/">
            <xmp:CreatorTool><xsl:value-of select="Metainf/Metadata/CreatorTool"/></xmp:CreatorTool>
            <xmp:CreateDate><xsl:value-of select="Metainf/Metadata/CreateDate"/></xmp:CreateDate>
            <xmp:MetadataDate><xsl:value-of select="Metainf/Metadata/MetadataDate"/></xmp:MetadataDate>
            <xmp:ModifyDate><xsl:value-of select="Metainf/Metadata/ModifyDate"/></xmp:ModifyDate>
          </rdf:Description>
        </rdf:RDF>
      </x:xmpmeta>
    </exsl:document>

    <exsl:document href="{$folder}designmap.xml" method="xml" encoding="UTF-8" standalone="yes">
      <xsl:processing-instruction name="aid">style="50" type="document" readerVersion="6.0" featureSet="257" product="8.0(370)"</xsl:processing-instruction>
      <Document>
        <xsl:apply-templates select="$map/document/*[not(*)]" mode="attribute"/>
        <xsl:attribute name="StoryList">
          <xsl:for-each select="Stories/Story"><xsl:if test="position() &gt; 1"><xsl:text> </xsl:text></xsl:if><xsl:value-of select="Self"/></xsl:for-each>
        </xsl:attribute>
        <idPkg:Graphic src="Resources/Graphic.xml"/>
        <idPkg:Fonts src="Resources/Fonts.xml"/>
        <idPkg:Styles src="Resources/Styles.xml"/>
        <idPkg:Preferences src="Resources/Preferences.xml"/>
        <xsl:apply-templates select="$map/Layer" mode="item"/>
        <xsl:for-each select="$map/idPkgMasterSpread/src">
          <idPkg:MasterSpread src="{.}"/>
        </xsl:for-each>
        <xsl:for-each select="$map/idPkgSpread/src">
          <idPkg:Spread src="{.}"/>
        </xsl:for-each>
        <xsl:apply-templates select="$map/Section" mode="item"/>
        <xsl:for-each select="$map/Stories">
          <idPkg:Story src="{.}"/>
        </xsl:for-each>
      </Document>
    </exsl:document>

    <exsl:document href="{$folder}Resources/Graphic.xml" method="xml" encoding="UTF-8" standalone="yes">
      <idPkg:Graphic DOMVersion="{$dom}">
        <Color Self="Color/Black" Model="Process" Space="CMYK" ColorValue="0 0 0 100" Name="Black"/>
        <Color Self="Color/Paper" Model="Process" Space="CMYK" ColorValue="0 0 0 0" Name="Paper"/>
        <xsl:apply-templates select="Graphic/Color" mode="item"/>
        <Swatch Self="Swatch/None" Name="None" ColorEditable="false" ColorRemovable="false" Visible="true"/>
      </idPkg:Graphic>
    </exsl:document>

    <exsl:document href="{$folder}Resources/Fonts.xml" method="xml" encoding="UTF-8" standalone="yes">
      <idPkg:Fonts DOMVersion="{$dom}"/>
    </exsl:document>

    <exsl:document href="{$folder}Resources/Styles.xml" method="xml" encoding="UTF-8" standalone="yes">
      <idPkg:Styles DOMVersion="{$dom}">
        <RootCharacterStyleGroup Self="u79">
          <CharacterStyle Self="CharacterStyle/$ID/[No character style]" Name="$ID/[No character style]"/>
        </RootCharacterStyleGroup>
        <RootParagraphStyleGroup Self="u78">
          <ParagraphStyle Self="ParagraphStyle/$ID/NormalParagraphStyle" Name="$ID/NormalParagraphStyle"/>
        </RootParagraphStyleGroup>
      </idPkg:Styles>
    </exsl:document>

    <exsl:document href="{$folder}Resources/Preferences.xml" method="xml" encoding="UTF-8" standalone="yes">
      <idPkg:Preferences DOMVersion="{$dom}">
        <xsl:apply-templates select="Preferences/*" mode="item"/>
      </idPkg:Preferences>
    </exsl:document>

    <xsl:for-each select="Masterspreads/Masterspread">
      <exsl:document href="{$folder}MasterSpreads/MasterSpread_{Self}.xml" method="xml" encoding="UTF-8" standalone="yes">
        <idPkg:MasterSpread DOMVersion="{$dom}">
          <MasterSpread>
            <xsl:apply-templates select="*[not(*)]" mode="attribute"/>
            <xsl:apply-templates select="*[*]" mode="item"/>
          </MasterSpread>
        </idPkg:MasterSpread>
      </exsl:document>
    </xsl:for-each>

    <xsl:for-each select="Spreads/Spread">
      <exsl:document href="{$folder}Spreads/Spread_{Self}.xml" method="xml" encoding="UTF-8" standalone="yes">
        <idPkg:Spread DOMVersion="{$dom}">
          <xsl:apply-templates select="." mode="item"/>
        </idPkg:Spread>
      </exsl:document>
    </xsl:for-each>

    <xsl:for-each select="Stories/Story">
      <exsl:document href="{$folder}Stories/Story_{Self}.xml" method="xml" encoding="UTF-8" standalone="yes">
        <idPkg:Story DOMVersion="{$dom}">
          <xsl:apply-templates select="." mode="item"/>
        </idPkg:Story>
      </exsl:document>
    </xsl:for-each>

    <exsl:document href="{$folder}XML/BackingStory.xml" method="xml" encoding="UTF-8" standalone="yes">
      <idPkg:BackingStory DOMVersion="{$dom}">
        <XmlStory Self="ub1" AppliedTOCStyle="n" TrackChanges="false" StoryTitle="$ID/"/>
      </idPkg:BackingStory>
    </exsl:document>
  </xsl:template>
</xsl:stylesheet>
