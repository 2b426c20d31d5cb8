<?xml version="1.0" encoding="UTF-8"?>
<!-- An exported run log as one flat table: a row per action, in the order the run ran them.
     Every text is written escaped; the parameters are those the log export hands over. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:param name="ErrorsOnly" select="'0'"/>
  <xsl:param name="IncludeOutput" select="'1'"/>
  <xsl:param name="IncludeActionRunTime" select="'1'"/>
  <xsl:param name="IncludeActionStartTime" select="'0'"/>
  <xsl:param name="IncludeActionEndTime" select="'0'"/>
  <xsl:param name="IncludeActionType" select="'0'"/>
  <xsl:param name="IncludeHeading" select="'1'"/>
  <xsl:param name="IncludeSummary" select="'1'"/>
  <xsl:param name="LineNumbers" select="'1'"/>
  <xsl:param name="IncludeSearch" select="'1'"/>
  <xsl:param name="Theme" select="''"/>

  <xsl:variable name="ThemeClass">
    <xsl:choose>
      <xsl:when test="$Theme = 'Dark'">dark</xsl:when>
      <xsl:otherwise>light</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template name="style">
    <style>
      body { font-family: sans-serif; font-size: 10pt; margin: 1em; }
      body.light { background: #ffffff; color: #202020; }
      body.dark { background: #1e1e1e; color: #d8d8d8; }
      table { border-collapse: collapse; }
      th, td { border: 1px solid #888888; padding: 2px 6px; vertical-align: top; text-align: left; }
      pre { margin: 0; white-space: pre-wrap; }
      .status6, .failed { color: #d03030; }
      .status7 { color: #c08020; }
      .status4, .status9 { color: #808080; }
      ul { margin: 0; padding-left: 1.5em; }
      .group { border-left: 2px solid #888888; padding-left: 6px; }
    </style>
  </xsl:template>

  <xsl:template name="heading">
    <xsl:if test="$IncludeHeading = '1' and kw6log">
      <h1><xsl:value-of select="kw6log/@projectname"/></h1>
      <p>
        <xsl:value-of select="kw6log/@filename"/>
        <xsl:text> on </xsl:text>
        <xsl:value-of select="kw6log/@computerName"/>
        <xsl:text>, started </xsl:text>
        <xsl:call-template name="date"><xsl:with-param name="stamp" select="kw6log/@starttime"/></xsl:call-template>
        <xsl:text>, ran </xsl:text>
        <xsl:value-of select="kw6log/@elapsedtime"/>
      </p>
    </xsl:if>
  </xsl:template>

  <xsl:template name="summary">
    <xsl:if test="$IncludeSummary = '1'">
      <p>
        <xsl:choose>
          <xsl:when test="kw6log/@result = '0'"><span class="failed">Failed</span></xsl:when>
          <xsl:otherwise>Succeeded</xsl:otherwise>
        </xsl:choose>
        <xsl:text>: </xsl:text>
        <xsl:value-of select="count(//action)"/>
        <xsl:text> actions, </xsl:text>
        <xsl:value-of select="count(//action[@status = '6'])"/>
        <xsl:text> failed, </xsl:text>
        <xsl:value-of select="count(//action[@status = '7'])"/>
        <xsl:text> failed and ignored, </xsl:text>
        <xsl:value-of select="count(//action[@status = '4' or @status = '9'])"/>
        <xsl:text> skipped.</xsl:text>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- The failed actions, each linking to its place below. -->
  <xsl:template name="search">
    <xsl:if test="$IncludeSearch = '1' and //action[@status = '6' or @status = '7']">
      <details>
        <summary>Failed actions</summary>
        <ul>
          <xsl:for-each select="//action[@status = '6' or @status = '7']">
            <li><a href="#{generate-id()}"><xsl:value-of select="@name"/></a></li>
          </xsl:for-each>
        </ul>
      </details>
    </xsl:if>
  </xsl:template>

  <xsl:template match="message">
    <pre class="tag{@status}"><xsl:value-of select="."/></pre>
  </xsl:template>

  <xsl:template match="messagegroup">
    <div class="group">
      <b><xsl:value-of select="@title"/></b>
      <xsl:apply-templates select="message | messagegroup"/>
    </div>
  </xsl:template>

  <!-- yyyymmddhhnnss as hh:nn:ss -->
  <xsl:template name="clock">
    <xsl:param name="stamp"/>
    <xsl:value-of select="concat(substring($stamp, 9, 2), ':', substring($stamp, 11, 2), ':', substring($stamp, 13, 2))"/>
  </xsl:template>

  <!-- yyyymmddhhnnss as yyyy-mm-dd hh:nn:ss -->
  <xsl:template name="date">
    <xsl:param name="stamp"/>
    <xsl:value-of select="concat(substring($stamp, 1, 4), '-', substring($stamp, 5, 2), '-', substring($stamp, 7, 2), ' ')"/>
    <xsl:call-template name="clock"><xsl:with-param name="stamp" select="$stamp"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="kw6log/@projectname"/></title>
        <xsl:call-template name="style"/>
      </head>
      <body class="{$ThemeClass}">
        <xsl:call-template name="heading"/>
        <xsl:call-template name="summary"/>
        <xsl:call-template name="search"/>
        <table>
          <tr>
            <xsl:if test="$LineNumbers = '1'"><th>#</th></xsl:if>
            <th>Action</th>
            <xsl:if test="$IncludeActionType = '1'"><th>Type</th></xsl:if>
            <th>Status</th>
            <xsl:if test="$IncludeActionStartTime = '1'"><th>Start</th></xsl:if>
            <xsl:if test="$IncludeActionEndTime = '1'"><th>End</th></xsl:if>
            <xsl:if test="$IncludeActionRunTime = '1'"><th>Run time</th></xsl:if>
            <xsl:if test="$IncludeOutput = '1'"><th>Output</th></xsl:if>
          </tr>
          <xsl:for-each select="//action[$ErrorsOnly != '1' or @status = '6' or @status = '7']">
            <tr class="status{@status}" id="{generate-id()}">
              <xsl:if test="$LineNumbers = '1'"><td><xsl:value-of select="position()"/></td></xsl:if>
              <td><xsl:value-of select="@name"/></td>
              <xsl:if test="$IncludeActionType = '1'"><td><xsl:value-of select="@actiontype"/></td></xsl:if>
              <td><xsl:value-of select="@statusText"/></td>
              <xsl:if test="$IncludeActionStartTime = '1'">
                <td><xsl:call-template name="clock"><xsl:with-param name="stamp" select="@starttime"/></xsl:call-template></td>
              </xsl:if>
              <xsl:if test="$IncludeActionEndTime = '1'">
                <td><xsl:call-template name="clock"><xsl:with-param name="stamp" select="@endtime"/></xsl:call-template></td>
              </xsl:if>
              <xsl:if test="$IncludeActionRunTime = '1'">
                <td><xsl:call-template name="clock"><xsl:with-param name="stamp" select="@runtime"/></xsl:call-template></td>
              </xsl:if>
              <xsl:if test="$IncludeOutput = '1'"><td><xsl:apply-templates select="message | messagegroup"/></td></xsl:if>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
