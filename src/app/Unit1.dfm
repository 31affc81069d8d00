object Form1: TForm1
  Left = 192
  Top = 115
  Width = 850
  Height = 550
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Icon.Data = {@Project1.ico}
  OldCreateOrder = False
  OnCreate = FormCreate
  DesignSize.Width = 842
  DesignSize.Height = 515
  PixelsPerInch = 96
  TextHeight = 13
  object WebBrowser1: TWebBrowser
    Left = 0
    Top = 0
    Width = 842
    Height = 515
    Align = alClient
    TabOrder = 0
    OnDocumentComplete = WebBrowser1DocumentComplete
    ControlData = {
      4C000000065700003A3500000000000000000000000000000000000000000000
      0000000000000000000000000000000000000000000000000000000000000000
      0000000000000000000000004C0000000114020000000000C000000000000046
      0000000000000000000000000000000000000000000000000000000000000000
      00000000000000000000000000000000000000000000000000000000}
  end
  object CheckBox1: TCheckBox
    Left = 784
    Top = 8
    Width = 49
    Height = 17
    Anchors = [akTop, akRight]
    Caption = #32622#39030
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Serif'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 1
    OnClick = CheckBox1Click
  end
  object Button1: TButton
    Left = 712
    Top = 8
    Width = 65
    Height = 17
    Anchors = [akTop, akRight]
    Caption = #23631#34109#24191#21578
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 2
    OnClick = Button1Click
  end
  object sSkinManager1: TsSkinManager
    InternalSkins = <
      item
        Name = 'MacMetal (internal)'
        Shadow1Color = clBlack
        Shadow1Offset = 0
        Shadow1Transparency = 0
        Data = {@MacMetal.asz}
      end>
    MenuSupport.ExtraLineFont.Charset = DEFAULT_CHARSET
    MenuSupport.ExtraLineFont.Color = clWindowText
    MenuSupport.ExtraLineFont.Height = -11
    MenuSupport.ExtraLineFont.Name = 'MS Sans Serif'
    MenuSupport.ExtraLineFont.Style = []
    SkinDirectory = 'E:\虚拟机\共享\AlphaControls\Skins'
    SkinName = 'MacMetal (internal)'
    SkinInfo = '8'
    ThirdParty.ThirdEdits.Strings = (
      ' ')
    ThirdParty.ThirdButtons.Strings = (
      'TButton')
    ThirdParty.ThirdBitBtns.Strings = (
      ' ')
    ThirdParty.ThirdCheckBoxes.Strings = (
      ' ')
    ThirdParty.ThirdGroupBoxes.Strings = (
      ' ')
    ThirdParty.ThirdListViews.Strings = (
      ' ')
    ThirdParty.ThirdPanels.Strings = (
      ' ')
    ThirdParty.ThirdGrids.Strings = (
      ' ')
    ThirdParty.ThirdTreeViews.Strings = (
      ' ')
    ThirdParty.ThirdComboBoxes.Strings = (
      ' ')
    ThirdParty.ThirdWWEdits.Strings = (
      ' ')
    ThirdParty.ThirdVirtualTrees.Strings = (
      ' ')
    ThirdParty.ThirdGridEh.Strings = (
      ' ')
    ThirdParty.ThirdPageControl.Strings = (
      ' ')
    ThirdParty.ThirdTabControl.Strings = (
      ' ')
    ThirdParty.ThirdToolBar.Strings = (
      ' ')
    ThirdParty.ThirdStatusBar.Strings = (
      ' ')
    ThirdParty.ThirdSpeedButton.Strings = (
      ' ')
    ThirdParty.ThirdScrollControl.Strings = (
      ' ')
    ThirdParty.ThirdUpDown.Strings = (
      ' ')
    ThirdParty.ThirdScrollBar.Strings = (
      ' ')
  end
end
